/*
 * Tests the text helpers behind user messages. Utf8SequenceLength measures the first UTF-8
 * sequence of a string and gives 0 for anything malformed. QuotedText wraps text in single quotes,
 * and ShortenedText cuts long text to 80 characters around an ellipsis without splitting a
 * sequence. OneLine escapes bytes that would break a message line. Utf8CharCount lets the length
 * checks count characters, not bytes.
 */
#include "usertext.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korlan {
namespace {

struct SequenceCase {
    const char* name;
    std::string text;
    // Expected byte count of the first sequence, or 0 when the text does not start with a valid
    // one.
    std::size_t length;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class Utf8SequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8SequenceTest, MeasuresTheFirstSequence) {
    EXPECT_EQ(Utf8SequenceLength(GetParam().text), GetParam().length);
}

// Only the first sequence is measured ("a" before a stray byte gives 1). Overlong forms,
// surrogates, values past the Unicode range, cut or broken sequences and bytes that never lead all
// give 0.
INSTANTIATE_TEST_SUITE_P(Sequences, Utf8SequenceTest,
                         testing::Values(SequenceCase{"Empty", "", 0},
                                         SequenceCase{"Ascii", "a\xff", 1},
                                         SequenceCase{"Nul", std::string(1, '\0'), 1},
                                         SequenceCase{"TwoBytes", "\xc3\xa9", 2},
                                         SequenceCase{"ThreeBytes", "\xe2\x80\xa6", 3},
                                         SequenceCase{"FourBytes", "\xf0\x9f\x8f\x81", 4},
                                         SequenceCase{"HighestCodePoint", "\xf4\x8f\xbf\xbf", 4},
                                         SequenceCase{"StrayContinuation", "\x80", 0},
                                         SequenceCase{"OverlongTwoBytes", "\xc0\xaf", 0},
                                         SequenceCase{"OverlongThreeBytes", "\xe0\x80\xaf", 0},
                                         SequenceCase{"OverlongFourBytes", "\xf0\x80\x80\xaf", 0},
                                         SequenceCase{"Surrogate", "\xed\xa0\x80", 0},
                                         SequenceCase{"AboveUnicode", "\xf4\x90\x80\x80", 0},
                                         SequenceCase{"CutShort", "\xe2\x80", 0},
                                         SequenceCase{"BrokenBySpace", "\xe2\x80 ", 0},
                                         SequenceCase{"NeverALeadByte", "\xff\xbf", 0}),
                         [](const testing::TestParamInfo<SequenceCase>& info) {
                             return info.param.name;
                         });

TEST(UserTextTest, ShortTextIsQuotedWhole) {
    EXPECT_EQ(QuotedText(""), "''");
    EXPECT_EQ(QuotedText("1,2"), "'1,2'");
    const std::string eighty(80, 'x');
    EXPECT_EQ(ShortenedText(eighty), eighty);
    // Characters are counted, not bytes: 80 accented letters stay whole.
    std::string accented;
    for (int i = 0; i < 80; ++i) {
        accented += "\xc3\xa9";
    }
    EXPECT_EQ(ShortenedText(accented), accented);
}

TEST(UserTextTest, LongTextKeepsItsStartAndEndAroundAnEllipsis) {
    // The result keeps the first 40 characters and the last 39 (26 a's plus the 13 characters of
    // "/CASTEL99.CIR") around one ellipsis: 40 + 1 + 39 = 80.
    const std::string text = std::string(1000000, 'a') + "/CASTEL99.CIR";
    const std::string shortened = ShortenedText(text);
    EXPECT_EQ(shortened, std::string(40, 'a') + "\u2026" + std::string(26, 'a') + "/CASTEL99.CIR");
    EXPECT_EQ(Utf8CharCount(shortened), 80U);
    // With a limit of 4: two characters in front, the ellipsis, and one behind.
    EXPECT_EQ(ShortenedText("abcdef", 4), "ab\u2026f");
}

TEST(UserTextTest, NoCharacterIsSplit) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "\xe2\x82\xac"; // the euro sign
    }
    text += "\xff"; // a byte outside any sequence counts as one character
    const std::string shortened = ShortenedText(text);
    EXPECT_EQ(Utf8CharCount(shortened), 80U);
    // 40 signs in front, the 3-byte ellipsis, 38 signs behind and the stray byte: 79 three-byte
    // characters plus 1 byte.
    EXPECT_EQ(shortened.size(), 79 * 3 + 1U);
    EXPECT_EQ(shortened.back(), '\xff');
}

TEST(UserTextTest, OneLineEscapesWhatWouldBreakTheLine) {
    EXPECT_EQ(OneLine("plain \t text \u2026"), "plain \t text \u2026");
    // CR and LF become backslash escapes, so a message stays one line.
    EXPECT_EQ(OneLine("a\r\nb"), "a\\r\\nb");
    EXPECT_EQ(OneLine(std::string("\0\x1b\x7f", 3)), "\\x00\\x1b\\x7f");
    // Control bytes, DEL and bytes outside valid UTF-8 become \xNN, while tab and valid multibyte
    // text pass as they are.
    EXPECT_EQ(OneLine("caf\xe9 \xed\xa0\x80"), "caf\\xe9 \\xed\\xa0\\x80");
}

} // namespace
} // namespace korlan
