/*
 * Helpers for values read from track and log files: range checks whose message names the failing
 * value, a strict decimal parser, and formatters that keep messages short.
 */
#include "track.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korlan {

namespace {

std::optional<std::string> OutOfRange(const char* name, double value, double lowest,
                                      double highest) {
    // Bounds are inclusive; a NaN fails both comparisons and so is reported out of range.
    if (value >= lowest && value <= highest) {
        return std::nullopt;
    }
    return std::string(name) + " " + ShortNumber(value) + " is out of range (" +
           ShortNumber(lowest) + " to " + ShortNumber(highest) + ")";
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<std::string> PositionProblem(const TrackPoint& point, bool geographic) {
    std::optional<std::string> problem;
    // Only the first problem is returned: latitude, longitude, height for geographic points; x, y,
    // height for plane ones.
    if (geographic) {
        problem = OutOfRange("latitude", point.y, -90.0, 90.0);
        if (!problem) {
            problem = OutOfRange("longitude", point.x, -180.0, 180.0);
        }
    } else {
        problem = OutOfRange("x", point.x, -LargestMetres, LargestMetres);
        if (!problem) {
            problem = OutOfRange("y", point.y, -LargestMetres, LargestMetres);
        }
    }
    if (!problem && point.height) {
        problem = OutOfRange("height", *point.height, LowestHeight, HighestHeight);
    }
    return problem;
}

std::optional<double> NumberFrom(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes no leading '+', so one is dropped here; "+-3" keeps it and fails, and a
    // lone "+" is too short to drop and fails as well.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan" and signals overflow as an error, so both kinds are
    // refused here.
    if (problem != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value + 0.0; // -0 reads as 0
}

std::string ShortNumber(double value) {
    std::array<char, 32> buffer{};
    // General format, 10 significant digits: 0.1 + 0.2 prints as "0.3" and 1e15 as "1e+15".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 10);
    return {buffer.data(), result.ptr};
}

std::string MetresText(double metres) {
    // Rounds to centimetres first: 5842.314 gives 584231.4, rounded to 584231, so "5842.31 m".
    return ShortNumber(std::round(metres * 100.0) / 100.0) + " m";
}

std::string Shortened(std::string_view text, std::size_t count) {
    constexpr std::string_view Hex = "0123456789abcdef";
    std::string shown;
    for (const char c : text.substr(0, count)) {
        const auto code = static_cast<unsigned char>(c);
        // Control bytes and DEL become \x and two lowercase hex digits (a tab shows as \x09);
        // `count` limits input bytes, so escapes can make the result longer.
        if (code < 0x20 || code == 0x7f) {
            shown += std::string("\\x") + Hex[code >> 4U] + Hex[code & 0xfU];
        } else {
            shown += c;
        }
    }
    return text.size() > count ? shown + "..." : shown;
}

} // namespace korlan
