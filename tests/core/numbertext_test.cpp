/*
 * Tests text helpers for numbers. NumberText writes a value to 15 significant digits, with a space
 * or minus in front and no leading zero before the point, and switches to E form outside the plain
 * range. MidChars and FirstChars cut text by 1-based position or by length, and TrimBlanks strips
 * outer spaces. TextValue reads a leading number, and the RoundInt and IntQuotient functions
 * return Expected values that carry an error message when the result does not fit. Most checks are
 * example tables; one test compares NumberText against printf rounding over 200000 random doubles.
 */
#include "numbertext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace korlan {
namespace {

struct NumberCase {
    double value;
    const char* text;
};

// Seventeen digits tell apart doubles that differ only in their last bits, such as 0.1 + 0.2 and
// .3.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << std::setprecision(17) << c.value;
}

class NumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, WritesCaptionText) {
    EXPECT_EQ(NumberText(GetParam().value), GetParam().text);
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Examples, NumberTextTest,
    testing::Values(
        NumberCase{2, " 2"}, NumberCase{0, " 0"}, NumberCase{-0.0, " 0"}, NumberCase{1.5, " 1.5"},
        NumberCase{0.25, " .25"}, NumberCase{-0.25, "-.25"}, NumberCase{-459.65, "-459.65"},
        NumberCase{3.289, " 3.289"}, NumberCase{0.001, " .001"},
        NumberCase{1.0 / 3, " .333333333333333"}, NumberCase{0.1 + 0.2, " .3"},
        NumberCase{33.710758002691704, " 33.7107580026917"}, NumberCase{250.0 / 1000, " .25"},
        NumberCase{9.5, " 9.5"}, NumberCase{-2.0 / 3, "-.666666666666667"}, NumberCase{100, " 100"},
        NumberCase{1e14, " 100000000000000"}, NumberCase{999999999999999, " 999999999999999"},
        NumberCase{123456.7890123456, " 123456.789012346"},
        // Rounding to 15 digits can carry into the next power of ten.
        NumberCase{0.99999999999999999, " 1"}, NumberCase{0.0009999999999999999, " .001"},
        // Beyond the plain range: exponent form.
        NumberCase{0.00015, " 1.5E-04"}, NumberCase{-0.000999, "-9.99E-04"},
        NumberCase{1e15, " 1E+15"}, NumberCase{999999999999999.9, " 1E+15"},
        NumberCase{-1.25e300, "-1.25E+300"}, NumberCase{5e-324, " 4.94065645841247E-324"},
        NumberCase{Infinity, " Inf"}, NumberCase{-Infinity, "-Inf"},
        NumberCase{std::nan(""), " NaN"}));

// The value a caption stands for is the number rounded to 15 significant digits, whichever
// way the text is made: checked against printf's rounding over many doubles of every kind.
TEST(NumberTextTest, HoldsTheNumberRoundedToFifteenDigits) {
    // A fixed seed makes each run draw the same doubles.
    std::mt19937_64 random(2024);
    std::uniform_int_distribution<int> digits(1, 17);
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        double value = 0.0;
        // Even draws read 64 random bits as a double, reaching subnormals and extreme exponents.
        // Odd draws multiply a mantissa below 1e17 by a power of ten from 10^-347 to 10^309.
        if (i % 2 == 0) {
            const std::uint64_t pattern = bits(random);
            std::memcpy(&value, &pattern, sizeof value);
        } else { // short decimals, the usual figures
            const double mantissa = static_cast<double>(bits(random) % 100000000000000000ULL);
            value = mantissa * std::pow(10.0, exponent(random) - digits(random));
        }
        // Non-finite values are skipped because NaN never equals itself. Zero is skipped as well;
        // its texts are fixed in the table above.
        if (!std::isfinite(value) || value == 0.0) {
            continue;
        }
        std::array<char, 64> rounded{};
        // %.14e prints one digit before the point and 14 after, 15 significant digits rounded by
        // printf. Comparing parsed values rather than text lets the two layouts differ.
        std::snprintf(rounded.data(), rounded.size(), "%.14e", value);
        std::string text = NumberText(value);
        if (const std::size_t e = text.find('E'); e != std::string::npos) {
            text[e] = 'e';
        }
        // ASSERT stops at the first mismatch, so one fault reports a single value instead of
        // thousands.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(rounded.data(), nullptr))
            << std::setprecision(17) << value << " gave '" << text << "'";
    }
}

TEST(NumberTextTest, IntegerArgumentsReadAsNumbers) {
    EXPECT_EQ(NumberText(3289), " 3289");
    // The smallest 16-bit value comes out with its minus sign in the sign position.
    EXPECT_EQ(NumberText(std::int16_t{-32768}), "-32768");
}

// start is a 1-based position and count a length; either may lie outside the text.
struct CutCase {
    const char* text;
    int start;
    int count;
    const char* result;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.text << " from " << c.start << " for " << c.count;
}

class MidCharsTest : public testing::TestWithParam<CutCase> {};

TEST_P(MidCharsTest, CutsWithinTheText) {
    const CutCase& c = GetParam();
    EXPECT_EQ(MidChars(c.text, c.start, c.count), c.result);
}

// Traces: from 5 for 10 clips to "ef". From 0 for 3 covers positions 0 to 2, and position 0 holds
// nothing, so it gives "ab".
INSTANTIATE_TEST_SUITE_P(
    Windows, MidCharsTest,
    testing::Values(CutCase{"abcdef", 2, 3, "bcd"}, CutCase{"abcdef", 5, 10, "ef"},
                    CutCase{"abcdef", 6, 1, "f"}, CutCase{"abcdef", 7, 3, ""},
                    CutCase{"abcdef", 100, 10, ""}, CutCase{"abcdef", 1, 0, ""},
                    CutCase{"", 1, 10, ""},
                    // Positions before 1 hold nothing; a huge count does not wrap.
                    CutCase{"abcdef", 0, 3, "ab"}, CutCase{"abcdef", 3, -1, ""},
                    CutCase{"abcdef", 2, std::numeric_limits<int>::max(), "bcdef"}));

TEST(FirstCharsTest, CutsWithoutRoundingOrPadding) {
    // FirstChars truncates without rounding: " 33.7107580026917" cut to 5 gives " 33.7". Text
    // shorter than the count comes back whole.
    EXPECT_EQ(FirstChars(" 33.7107580026917", 5), " 33.7");
    EXPECT_EQ(FirstChars(" 54.5454545454545", 4), " 54.");
    EXPECT_EQ(FirstChars(" 9.5", 5), " 9.5");
    EXPECT_EQ(FirstChars(" 0", 5), " 0");
    EXPECT_EQ(FirstChars("abc", 0), "");
    EXPECT_EQ(FirstChars("abc", -4), "");
}

TEST(TrimBlanksTest, RemovesOnlyOuterBlanks) {
    EXPECT_EQ(TrimBlanks("  12 5  "), "12 5");
    EXPECT_EQ(TrimBlanks("      "), "");
    EXPECT_EQ(TrimBlanks(""), "");
    // Only spaces count as blanks; tabs at either end stay.
    EXPECT_EQ(TrimBlanks("\t7 \t"), "\t7 \t");
}

struct ValueCase {
    std::string text;
    double value;
};

// Prints the length, not the text, since some texts run past 400 characters.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << "text of " << c.text.size() << " chars to " << c.value;
}

class TextValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(TextValueTest, ReadsTheLeadingNumber) {
    const double value = TextValue(GetParam().text);
    // Infinite expectations are compared exactly; finite ones go through EXPECT_DOUBLE_EQ, which
    // allows a few units in the last place.
    if (std::isinf(GetParam().value)) {
        EXPECT_EQ(value, GetParam().value);
    } else {
        EXPECT_DOUBLE_EQ(value, GetParam().value);
    }
}

// Blanks of any kind inside the number are skipped: " 12 34" reads 1234, and "\t1\n2 .\t5" reads
// 12.5. Reading stops at the first other character, so "1.2.3" gives 1.2. Text with no digits
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextValueTest,
    testing::Values(ValueCase{" 12.5  ", 12.5}, ValueCase{" 12 34", 1234}, ValueCase{"1.2.3", 1.2},
                    ValueCase{"12a", 12}, ValueCase{"-7", -7}, ValueCase{".5", 0.5},
                    ValueCase{"", 0}, ValueCase{"      ", 0}, ValueCase{"\t1\n2 .\t5", 12.5},
                    ValueCase{"+3.", 3}, ValueCase{"- 4.25", -4.25}, ValueCase{"-", 0},
                    ValueCase{".", 0}, ValueCase{"-.", 0}, ValueCase{"abc", 0}, ValueCase{"--1", 0},
                    ValueCase{"512.25", 512.25}, ValueCase{"0000123", 123},
                    // No exponent part and no radix prefix.
                    ValueCase{"1e5", 1}, ValueCase{"0x10", 0}, ValueCase{"1,5", 1},
                    // Beyond what a double holds: infinity for callers to reject, or zero.
                    ValueCase{"1" + std::string(400, '0'), std::numeric_limits<double>::infinity()},
                    ValueCase{"-9" + std::string(400, '9') + ".5",
                              -std::numeric_limits<double>::infinity()},
                    ValueCase{"0." + std::string(400, '0') + "1", 0}));

struct RoundCase {
    double value;
    std::int32_t rounded;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << std::setprecision(17) << c.value;
}

class RoundIntTest : public testing::TestWithParam<RoundCase> {};

// Every expected value in the table fits 16 bits, so each case checks both widths.
TEST_P(RoundIntTest, RoundsHalvesToEven) {
    const Expected<std::int32_t> wide = RoundInt32(GetParam().value);
    ASSERT_TRUE(wide) << wide.error().message;
    EXPECT_EQ(*wide, GetParam().rounded);
    const Expected<std::int16_t> narrow = RoundInt16(GetParam().value);
    ASSERT_TRUE(narrow) << narrow.error().message;
    EXPECT_EQ(*narrow, GetParam().rounded);
}

// Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -32768.5 to -32768. 0.49999999999999994,
// the double just below one half, must give 0; adding 0.5 to it in double arithmetic would round
// up to 1.0.
INSTANTIATE_TEST_SUITE_P(Values, RoundIntTest,
                         testing::Values(RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-2.5, -2},
                                         RoundCase{-3.5, -4}, RoundCase{3288.5, 3288},
                                         RoundCase{3289.5, 3290}, RoundCase{3289.4, 3289},
                                         RoundCase{3288.123974871427, 3288},
                                         RoundCase{0.49999999999999994, 0}, RoundCase{-0.5, 0},
                                         RoundCase{0, 0}, RoundCase{32766.5, 32766},
                                         RoundCase{32767.49, 32767}, RoundCase{-32768.5, -32768},
                                         RoundCase{-32767.6, -32768}));

TEST(RoundIntTest, WideRangeEnds) {
    EXPECT_EQ(*RoundInt32(2147483647.4), 2147483647);
    // -2147483648.5 rounds to the even -2147483648, which is in range, so it is not an error.
    EXPECT_EQ(*RoundInt32(-2147483648.5), -2147483648);
    EXPECT_EQ(*RoundInt32(2147483646.5), 2147483646);
}

TEST(RoundIntTest, OutOfRangeIsAnError) {
    // 32767.5 rounds to the even 32768, one past the 16-bit maximum. -32768.6 rounds to -32769.
    // Each message must name the width that was exceeded.
    for (const double value : {32767.5, 32768.0, -32769.0, -32768.6, 1e9, Infinity}) {
        const Expected<std::int16_t> narrow = RoundInt16(value);
        ASSERT_FALSE(narrow) << value;
        EXPECT_NE(narrow.error().message.find("16-bit"), std::string::npos);
    }
    // 2147483647.5 rounds to 2147483648, just past the 32-bit maximum.
    for (const double value : {2147483647.5, -2147483648.6, 1e300, -Infinity}) {
        const Expected<std::int32_t> wide = RoundInt32(value);
        ASSERT_FALSE(wide) << value;
        EXPECT_NE(wide.error().message.find("32-bit"), std::string::npos);
    }
    EXPECT_FALSE(RoundInt16(std::nan("")));
    EXPECT_FALSE(RoundInt32(std::nan("")));
}

TEST(RoundIntTest, NarrowingAWholeNumberOnlyChecksTheRange) {
    // The overload taking a 32-bit integer only checks the range; its bounds are exactly -32768
    // and 32767.
    EXPECT_EQ(*RoundInt16(std::int32_t{32767}), 32767);
    EXPECT_EQ(*RoundInt16(std::int32_t{-32768}), -32768);
    EXPECT_FALSE(RoundInt16(std::int32_t{32768}));
    EXPECT_FALSE(RoundInt16(std::int32_t{-32769}));
}

struct QuotientCase {
    std::int32_t dividend;
    std::int32_t divisor;
    std::int32_t quotient;
};

void PrintTo(const QuotientCase& c, std::ostream* os) {
    *os << c.dividend << " by " << c.divisor;
}

class IntQuotientTest : public testing::TestWithParam<QuotientCase> {};

TEST_P(IntQuotientTest, TruncatesTowardZero) {
    const Expected<std::int32_t> quotient = IntQuotient(GetParam().dividend, GetParam().divisor);
    ASSERT_TRUE(quotient) << quotient.error().message;
    EXPECT_EQ(*quotient, GetParam().quotient);
}

// Truncation toward zero: -7 / 2 gives -3, not -4. The 32-bit minimum divided by 1 is still in
// range.
INSTANTIATE_TEST_SUITE_P(Values, IntQuotientTest,
                         testing::Values(QuotientCase{3289, 10, 328}, QuotientCase{3289, 100, 32},
                                         QuotientCase{-7, 2, -3}, QuotientCase{7, -2, -3},
                                         QuotientCase{0, 5, 0}, QuotientCase{99, 100, 0},
                                         QuotientCase{-2147483647 - 1, 1, -2147483647 - 1},
                                         QuotientCase{2147483647, -1, -2147483647}));

TEST(IntQuotientTest, ZeroDivisorAndOverflowAreErrors) {
    const Expected<std::int32_t> byZero = IntQuotient(3289, 0);
    ASSERT_FALSE(byZero);
    EXPECT_NE(byZero.error().message.find("zero"), std::string::npos);
    EXPECT_FALSE(IntQuotient(0, 0));
    // The minimum divided by -1 would be 2147483648, which does not fit in 32 bits.
    EXPECT_FALSE(IntQuotient(std::numeric_limits<std::int32_t>::min(), -1));
}

} // namespace
} // namespace korlan
