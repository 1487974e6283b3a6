/*
 * Formats loop points as the fixed-width lines of a circuit file. XField fits x into six
 * characters. CircuitLine adds y and the height in tenths, each right-aligned in ten characters,
 * and ends the line with CR LF. CircuitText joins the lines and stops at the first point that does
 * not fit.
 */
#include "circuitlayout.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace korlan {

namespace {

constexpr std::size_t FieldWidth = 10;
constexpr std::size_t XWidth = 6;

// Writes value with exactly `decimals` digits after the point: Fixed(512.25, 2) gives "512.25".
std::string Fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return {buffer.data(), result.ptr};
}

std::string RightAligned(const std::string& text, std::size_t width) {
    // Pads on the left only; text already at width or wider is returned unchanged.
    return std::string(width - std::min(text.size(), width), ' ') + text;
}

} // namespace

Expected<std::string> XField(double x) {
    if (x >= 0.0 && x < 99999.5) {
        // Tries 4 decimals down to 0 and keeps the first text of exactly 6 characters. For 512.25,
        // 4 decimals give "512.2500" (8), 3 give "512.250" (7) and 2 give "512.25", which is kept.
        for (int decimals = 4; decimals >= 0; --decimals) {
            std::string text = Fixed(x, decimals);
            if (decimals == 0) {
                text += '.'; // "12345." keeps the width and still reads 12345
            }
            if (text.size() == XWidth) {
                return text;
            }
        }
    }
    return Error{"x " + ShortNumber(x) + " m does not fit the 6 characters of the x field"};
}

Expected<std::string> CircuitLine(const LoopPoint& point) {
    const Expected<std::string> x = XField(point.x);
    if (!x) {
        return x.error();
    }
    const std::string y = Fixed(point.y, 2);
    const double tenths = std::round(point.height * 10.0);
    // y needs at most 9 characters, which leaves at least one blank before it. A height of 12.34 m
    // gives tenths = 123.
    if (!(point.y >= 0.0 && y.size() < FieldWidth) || !(std::fabs(tenths) < 1.0e8)) {
        return Error{"the point (" + ShortNumber(point.x) + ", " + ShortNumber(point.y) + ", " +
                     ShortNumber(point.height) + ") does not fit the circuit file's fields"};
    }
    return "    " + x.value() + RightAligned(y, FieldWidth) +
           RightAligned(std::to_string(static_cast<std::int64_t>(tenths)), FieldWidth) + "\r\n";
}

Expected<std::string> CircuitText(const CircuitPoints& points) {
    std::string text;
    for (const LoopPoint& point : points) {
        const Expected<std::string> line = CircuitLine(point);
        if (!line) {
            return line.error();
        }
        text += line.value();
    }
    return text;
}

} // namespace korlan
