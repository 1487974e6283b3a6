#pragma once

#include "expected.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korlan {

// Caption text of a number: sign position ("-" or a blank), at most 15 significant digits,
// "." as decimal point whatever the locale, no zero before the point of a magnitude below 1.
std::string NumberText(double value);
// The shortest text that reads back as the same double ("." as decimal point, "inf", "nan").
std::string ShortestText(double value);

std::string FirstChars(std::string_view text, int count);
std::string MidChars(std::string_view text, int start, int count);
std::string TrimBlanks(std::string_view text);
double TextValue(std::string_view text);

// Nearest integer, halves to the even neighbour; a result out of range is an error.
Expected<std::int16_t> RoundInt16(double value);
Expected<std::int16_t> RoundInt16(std::int32_t value);
Expected<std::int32_t> RoundInt32(double value);
// Quotient truncated toward zero; a zero divisor (or INT32_MIN / -1) is an error.
Expected<std::int32_t> IntQuotient(std::int32_t dividend, std::int32_t divisor);

} // namespace korlan
