/*
 * Tests ParseStrategy, which reads three whole distances in metres, D1, A2 and D2. Each must lie
 * from 0 up to a lap limit, and their order must be D1 <= A2 <= D2. The good cases check each
 * value across separator styles. The bad cases check the exact message, which quotes the text or
 * value and names the rule that was broken.
 */
#include "strategytext.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korlan {
namespace {

// This is the upper bound passed to every parse, and it appears in the expected messages.
constexpr std::int16_t LapLimit = 3289;

struct GoodCase {
    std::string text;
    int deactivation1, activation2, deactivation2;
};
// Shown in the test names, so tabs are written out.
std::string Shown(const std::string& text) {
    // Quotes are added so that leading and trailing blanks show in the output.
    std::string shown = "'";
    for (const char c : text) {
        shown += c == '\t' ? std::string("\\t") : std::string(1, c);
    }
    return shown + "'";
}
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << Shown(c.text);
}

class ParseStrategyGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ParseStrategyGood, ReadsTheThreeDistances) {
    const GoodCase& c = GetParam();
    const Expected<Strategy> strategy = ParseStrategy(c.text, LapLimit);
    ASSERT_TRUE(strategy) << strategy.error().message;
    EXPECT_EQ(strategy.value().deactivation1, c.deactivation1);
    EXPECT_EQ(strategy.value().activation2, c.activation2);
    EXPECT_EQ(strategy.value().deactivation2, c.deactivation2);
}

// A comma, blanks, or both may separate the values; tabs count as blanks. Both bounds, 0 and 3289,
// are accepted.
INSTANTIATE_TEST_SUITE_P(Forms, ParseStrategyGood,
                         ::testing::Values(GoodCase{"1000,1500,2500", 1000, 1500, 2500},
                                           GoodCase{"1000 1500 2500", 1000, 1500, 2500},
                                           GoodCase{" 1000 ,\t1500, 2500 ", 1000, 1500, 2500},
                                           GoodCase{"1000\t 1500  2500", 1000, 1500, 2500},
                                           GoodCase{"0,0,0", 0, 0, 0},
                                           GoodCase{"3289,3289,3289", 3289, 3289, 3289}));

struct BadCase {
    std::string text;
    std::string message;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << Shown(c.text);
}

class ParseStrategyBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseStrategyBad, NamesTheRuleBroken) {
    const Expected<Strategy> strategy = ParseStrategy(GetParam().text, LapLimit);
    ASSERT_FALSE(strategy);
    EXPECT_EQ(strategy.error().message, GetParam().message);
}

// Values are counted before they are read: a trailing comma makes 4 and empty text makes 0. An
// empty field, a fraction, an exponent or a plus sign is not a whole number. A 20-digit value is
// reported as far outside the range rather than above the limit. The order is checked D1 against
// A2 first, then A2 against D2.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseStrategyBad,
    ::testing::Values(
        BadCase{"1000,1500",
                "expected three whole numbers D1,A2,D2 but '1000,1500' holds 2 values"},
        BadCase{"1 2 3 4", "expected three whole numbers D1,A2,D2 but '1 2 3 4' holds 4 values"},
        BadCase{"1000,1500,2500,", "expected three whole numbers D1,A2,D2 but "
                                   "'1000,1500,2500,' holds 4 values"},
        BadCase{"", "expected three whole numbers D1,A2,D2 but '' holds 0 values"},
        BadCase{"1000,,2500", "A2 '' is not a whole number of metres"},
        BadCase{"1000,1500.5,2500", "A2 '1500.5' is not a whole number of metres"},
        BadCase{"ten,20,30", "D1 'ten' is not a whole number of metres"},
        BadCase{"1e3,2000,2500", "D1 '1e3' is not a whole number of metres"},
        BadCase{"+5,6,7", "D1 '+5' is not a whole number of metres"},
        BadCase{"-1,0,0", "D1 -1 is below 0"},
        BadCase{"0,0,3290", "D2 3290 is above the lap limit 3289"},
        BadCase{"0,0,99999999999999999999", "D2 99999999999999999999 is far outside 0..3289"},
        BadCase{"1500,1000,2500", "A2 1000 comes before D1 1500; the order is D1 <= A2 <= D2"},
        BadCase{"1000,2500,1500", "D2 1500 comes before A2 2500; the order is D1 <= A2 <= D2"}));

} // namespace
} // namespace korlan
