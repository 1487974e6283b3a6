/*
 * Reads a lap strategy from text: the line is split into fields, by commas if it holds any and
 * otherwise by runs of blanks, and exactly three fields must result. Each field is read as a
 * 64-bit whole number, checked against 0..lapLimit, and then the three are checked for order. The
 * first rule broken becomes the Error, naming the value by D1, A2 or D2.
 */
#include "strategytext.h"

#include "usertext.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace korlan::cli {

namespace {

// Only space and tab count; a CR left at a line end is not trimmed here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Comma-separated when the text holds a comma, otherwise separated by runs of blanks.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    // In comma mode empty fields are kept: "1,,3" gives three fields, the middle one empty and
    // refused later, and "1,2,3," gives four.
    if (text.find(',') != std::string_view::npos) {
        for (;;) {
            const std::size_t comma = text.find(',');
            fields.push_back(Trimmed(text.substr(0, comma)));
            if (comma == std::string_view::npos) {
                break;
            }
            text.remove_prefix(comma + 1);
        }
        return fields;
    }
    text = Trimmed(text);
    // Any run of blanks separates, so "1  2\t3" gives three fields.
    while (!text.empty()) {
        std::size_t end = 0;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        fields.push_back(text.substr(0, end));
        text = Trimmed(text.substr(end));
    }
    return fields;
}

} // namespace

Expected<Strategy> ParseStrategy(std::string_view text, std::int16_t lapLimit) {
    const std::vector<std::string_view> fields = Fields(text);
    // The count is checked before any field is read: "1 2" is refused as holding 2 values.
    if (fields.size() != 3) {
        return Error{"expected three whole numbers D1,A2,D2 but " + QuotedText(Trimmed(text)) +
                     " holds " + std::to_string(fields.size()) +
                     (fields.size() == 1 ? " value" : " values")};
    }
    constexpr std::array<const char*, 3> Names{"D1", "A2", "D2"};
    std::array<std::int64_t, 3> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        const char* const end = field.data() + field.size();
        // Read as 64 bits so that a value like 70000, beyond 16 bits, is still read and refused
        // with its number by the range check; only a number beyond 64 bits gets
        // result_out_of_range.
        const auto [stop, problem] = std::from_chars(field.data(), end, values[i]);
        // An empty field, "+5" or "3m" ends up here, as from_chars takes no plus sign and must use
        // the whole field.
        if (problem == std::errc::invalid_argument || stop != end) {
            return Error{std::string(Names[i]) + " " + QuotedText(field) +
                         " is not a whole number of metres"};
        }
        if (problem == std::errc::result_out_of_range) {
            return Error{std::string(Names[i]) + " " + ShortenedText(field) +
                         " is far outside 0.." + std::to_string(lapLimit)};
        }
        // "-3" reads as -3 and is refused here, not as malformed text.
        if (values[i] < 0) {
            return Error{std::string(Names[i]) + " " + std::to_string(values[i]) + " is below 0"};
        }
        if (values[i] > lapLimit) {
            return Error{std::string(Names[i]) + " " + std::to_string(values[i]) +
                         " is above the lap limit " + std::to_string(lapLimit)};
        }
    }
    // Runs only once all three are in range; equal values pass, and "5,3,7" is refused as A2 3
    // coming before D1 5.
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] < values[i - 1]) {
            return Error{std::string(Names[i]) + " " + std::to_string(values[i]) +
                         " comes before " + Names[i - 1] + " " + std::to_string(values[i - 1]) +
                         "; the order is D1 <= A2 <= D2"};
        }
    }
    // Every value lies in 0..lapLimit, so each fits 16 bits.
    return Strategy::Metres(static_cast<int>(values[0]), static_cast<int>(values[1]),
                            static_cast<int>(values[2]));
}

} // namespace korlan::cli
