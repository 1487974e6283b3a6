#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace korlan {

namespace {

constexpr int SignificantDigits = 15;

std::string IntegerText(std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

// The magnitude rounded to 15 significant digits: the digits without trailing zeros and the
// decimal exponent of the first one (value = d.ddd * 10^exponent). Captions are made for every
// lap the headless tool writes, so this stays free of allocations.
struct Decimal {
    std::array<char, 17> digits{}; // 17 while a shortest text is read, then at most 15
    int count = 0;
    int exponent = 0;
};

// The digits and exponent of to_chars' scientific text, "d.ddde+xx".
Decimal ReadScientific(std::string_view text) {
    Decimal decimal;
    const std::size_t mark = std::min(text.find('e'), text.size());
    for (const char c : text.substr(0, mark)) {
        if (c != '.' && decimal.count < static_cast<int>(decimal.digits.size())) {
            decimal.digits.at(static_cast<std::size_t>(decimal.count++)) = c;
        }
    }
    if (mark < text.size()) {
        std::string_view exponent = text.substr(mark + 1);
        if (!exponent.empty() && exponent.front() == '+') {
            exponent.remove_prefix(1);
        }
        std::from_chars(exponent.data(), std::to_address(exponent.end()), decimal.exponent);
    }
    return decimal;
}

std::string_view ScientificText(std::array<char, 64>& buffer, double magnitude,
                                std::optional<int> precision) {
    const auto result = precision
                            ? std::to_chars(buffer.data(), std::to_address(buffer.end()), magnitude,
                                            std::chars_format::scientific, *precision)
                            : std::to_chars(buffer.data(), std::to_address(buffer.end()), magnitude,
                                            std::chars_format::scientific);
    return {buffer.data(), static_cast<std::size_t>(std::distance(buffer.data(), result.ptr))};
}

// Rounds the shortest text of a double to 15 digits, half up; false where that could differ
// from rounding the double itself. The shortest text S lies within half a unit of the last
// place of the double x. A 16-digit midpoint M between two 15-digit neighbours cannot lie
// strictly between S and x: M would then read back to x and be shorter than S, or as short and
// closer. So S and x round alike, unless S is M itself, a 16-digit text ending in 5.
bool RoundShortest(Decimal& decimal) {
    if (decimal.count <= SignificantDigits) {
        return true;
    }
    if (decimal.count == SignificantDigits + 1 && decimal.digits.at(SignificantDigits) == '5') {
        return false;
    }
    const bool up = decimal.digits.at(SignificantDigits) >= '5';
    decimal.count = SignificantDigits;
    if (up) {
        int at = SignificantDigits - 1;
        while (at >= 0 && decimal.digits.at(static_cast<std::size_t>(at)) == '9') {
            decimal.digits.at(static_cast<std::size_t>(at--)) = '0';
        }
        if (at < 0) { // 9.99...9 became 10: one digit more in front
            decimal.digits.at(0) = '1';
            decimal.exponent += 1;
        } else {
            ++decimal.digits.at(static_cast<std::size_t>(at));
        }
    }
    return true;
}

Decimal RoundedDecimal(double magnitude) {
    std::array<char, 64> buffer{};
    // The shortest text is much quicker to make than one of a given precision; subnormal
    // doubles have too few bits for the reasoning of RoundShortest.
    Decimal decimal = ReadScientific(ScientificText(buffer, magnitude, std::nullopt));
    if (magnitude < std::numeric_limits<double>::min() || !RoundShortest(decimal)) {
        decimal = ReadScientific(ScientificText(buffer, magnitude, SignificantDigits - 1));
    }
    while (decimal.count > 0 &&
           decimal.digits.at(static_cast<std::size_t>(decimal.count - 1)) == '0') {
        --decimal.count;
    }
    return decimal;
}

void AppendPlainForm(std::string& text, const Decimal& decimal) {
    const std::string_view digits(decimal.digits.data(), static_cast<std::size_t>(decimal.count));
    if (decimal.exponent < 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-decimal.exponent - 1), '0');
        text += digits;
        return;
    }
    const auto integerDigits = static_cast<std::size_t>(decimal.exponent) + 1;
    if (digits.size() <= integerDigits) {
        text += digits;
        text.append(integerDigits - digits.size(), '0');
        return;
    }
    text += digits.substr(0, integerDigits);
    text += '.';
    text += digits.substr(integerDigits);
}

// Outside the plain range: mantissa without trailing zeros, "E", signed exponent of at least
// two digits, e.g. " 1.5E-04" or " 1E+15".
void AppendExponentForm(std::string& text, const Decimal& decimal) {
    const std::string_view digits(decimal.digits.data(), static_cast<std::size_t>(decimal.count));
    text += digits.front();
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    const int exponent = std::abs(decimal.exponent);
    text += decimal.exponent < 0 ? "E-" : "E+";
    if (exponent < 10) {
        text += '0';
    }
    text += IntegerText(exponent);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string NumberText(double value) {
    const char sign = value < 0 ? '-' : ' ';
    // A caption never fails: what is not a number still gets a text.
    if (std::isnan(value)) {
        return " NaN";
    }
    if (std::isinf(value)) {
        return std::string(1, sign) + "Inf";
    }
    if (value == 0) {
        return " 0";
    }
    const Decimal decimal = RoundedDecimal(std::fabs(value));
    std::string text;
    text.reserve(24);
    text += sign;
    if (decimal.exponent >= -3 && decimal.exponent < SignificantDigits) {
        AppendPlainForm(text, decimal);
    } else {
        AppendExponentForm(text, decimal);
    }
    return text;
}

std::string ShortestText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

std::string FirstChars(std::string_view text, int count) {
    return MidChars(text, 1, count);
}

std::string MidChars(std::string_view text, int start, int count) {
    // Positions outside 1..length hold no characters; 64-bit so that start + count cannot wrap.
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t first = std::max<std::int64_t>(start, 1);
    const std::int64_t last = std::min<std::int64_t>(std::int64_t{start} + count - 1, length);
    if (first > last) {
        return {};
    }
    return std::string(text.substr(static_cast<std::size_t>(first - 1),
                                   static_cast<std::size_t>(last - first + 1)));
}

std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Reads [sign] digits [. digits] only: no exponent part and no radix prefix.
double TextValue(std::string_view text) {
    std::string packed;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            packed += c;
        }
    }
    std::size_t position = 0;
    bool negative = false;
    if (position < packed.size() && (packed[position] == '+' || packed[position] == '-')) {
        negative = packed[position] == '-';
        ++position;
    }
    const std::size_t numberStart = position;
    bool integerNonZero = false;
    bool anyDigit = false;
    while (position < packed.size() && IsDigit(packed[position])) {
        integerNonZero = integerNonZero || packed[position] != '0';
        anyDigit = true;
        ++position;
    }
    if (position < packed.size() && packed[position] == '.') {
        ++position;
        while (position < packed.size() && IsDigit(packed[position])) {
            anyDigit = true;
            ++position;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    double magnitude = 0.0;
    const std::string_view number =
        std::string_view(packed).substr(numberStart, position - numberStart);
    const auto result =
        std::from_chars(std::to_address(number.begin()), std::to_address(number.end()), magnitude,
                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity so that callers can reject it; too small is zero.
        magnitude = integerNonZero ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

Expected<std::int32_t> RoundInt32(double value) {
    if (std::isnan(value)) {
        return Error{"cannot round NaN to a whole number"};
    }
    const double below = std::floor(value);
    const double fraction = value - below; // exact: a fraction of a double is a double
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        rounded = below + 1.0;
    }
    constexpr double Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double Highest = std::numeric_limits<std::int32_t>::max();
    if (!(rounded >= Lowest && rounded <= Highest)) {
        return Error{"rounding " + ShortestText(value) + " to a 32-bit integer overflows"};
    }
    return static_cast<std::int32_t>(rounded);
}

Expected<std::int16_t> RoundInt16(std::int32_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return Error{IntegerText(value) + " does not fit a 16-bit integer"};
    }
    return static_cast<std::int16_t>(value);
}

Expected<std::int16_t> RoundInt16(double value) {
    const Expected<std::int32_t> rounded = RoundInt32(value);
    if (!rounded || !RoundInt16(*rounded)) {
        if (std::isnan(value)) {
            return rounded.error();
        }
        return Error{"rounding " + ShortestText(value) + " to a 16-bit integer overflows"};
    }
    return static_cast<std::int16_t>(*rounded);
}

Expected<std::int32_t> IntQuotient(std::int32_t dividend, std::int32_t divisor) {
    if (divisor == 0) {
        return Error{"integer division of " + IntegerText(dividend) + " by zero"};
    }
    if (dividend == std::numeric_limits<std::int32_t>::min() && divisor == -1) {
        return Error{"integer division of " + IntegerText(dividend) + " by -1 overflows"};
    }
    return dividend / divisor;
}

} // namespace korlan
