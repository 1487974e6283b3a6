/*
 * Tests WideTextEncoding, which looks at the first bytes of a text and names a UTF-16 or UTF-32
 * byte order. It judges by a byte order mark or by a pattern of NUL bytes. It gives no value for
 * text the reader accepts, such as ASCII, UTF-8 with its mark, or a single stray NUL. Only the
 * first EncodingProbeBytes bytes count. Utf8ByteOrderMarkLength gives 3 only when the whole
 * three-byte UTF-8 mark opens the text.
 */
#include "textencoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korlan {
namespace {

struct StartCase {
    const char* name;
    std::string start;
    const char* encoding; // nullptr: none that the reader refuses
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class WideTextTest : public testing::TestWithParam<StartCase> {};

TEST_P(WideTextTest, TellsTheEncoding) {
    const auto encoding = WideTextEncoding(GetParam().start);
    if (GetParam().encoding == nullptr) {
        // The message dereferences the result only when the check fails, which is when a value is
        // present.
        EXPECT_FALSE(encoding) << *encoding;
    } else {
        // value_or gives an empty result a readable name, so a miss shows as "none" against the
        // expected encoding.
        EXPECT_EQ(encoding.value_or("none"), GetParam().encoding);
    }
}

using namespace std::string_literals;

// The s suffix keeps embedded NULs in each std::string. "\0008" is the escape \000 followed by
// '8', so the 8 is not read as part of the escape. The UTF-32 little-endian mark starts with the
// UTF-16 one, and the trailing two NULs tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Starts, WideTextTest,
    testing::Values(StartCase{"Empty", "", nullptr},
                    StartCase{"Ascii", "    88.38    127.35", nullptr},
                    StartCase{"Utf8WithMark", "\xef\xbb\xbf    88.38", nullptr},
                    StartCase{"OneWideCharacterIsTooLittle", "8\0"s, nullptr},
                    StartCase{"StrayNul", "88\0.38 127.35"s, nullptr},
                    StartCase{"Utf16LittleEndianMark", "\xff\xfe", "UTF-16 (little-endian)"},
                    StartCase{"Utf16BigEndianMark", "\xfe\xff", "UTF-16 (big-endian)"},
                    StartCase{"Utf16LittleEndian", " \0 \0008\0008\0"s, "UTF-16 (little-endian)"},
                    StartCase{"Utf16BigEndian", "\0 \0 \0008\0008"s, "UTF-16 (big-endian)"},
                    StartCase{"Utf32LittleEndianMark", "\xff\xfe\0\0"s, "UTF-32 (little-endian)"},
                    StartCase{"Utf32BigEndianMark", "\0\0\xfe\xff"s, "UTF-32 (big-endian)"},
                    StartCase{"Utf32LittleEndian", " \0\0\0008\0\0\0"s, "UTF-32 (little-endian)"},
                    StartCase{"Utf32BigEndian", "\0\0\0 \0\0\0008"s, "UTF-32 (big-endian)"},
                    // only the probe counts: what follows may hold anything
                    StartCase{"WideBeyondTheProbe",
                              std::string(EncodingProbeBytes, '1') + "8\0008\0"s, nullptr}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST(ByteOrderMarkTest, OnlyAUtf8MarkAtTheStartIsSkipped) {
    // A partial mark, or a full mark after a space, gives 0.
    EXPECT_EQ(Utf8ByteOrderMarkLength("\xef\xbb\xbf    88.38"), 3U);
    EXPECT_EQ(Utf8ByteOrderMarkLength("\xef\xbb\xbf"), 3U);
    EXPECT_EQ(Utf8ByteOrderMarkLength("\xef\xbb"), 0U);
    EXPECT_EQ(Utf8ByteOrderMarkLength(" \xef\xbb\xbf"), 0U);
    EXPECT_EQ(Utf8ByteOrderMarkLength(""), 0U);
}

} // namespace
} // namespace korlan
