/*
 * Tests an item reader that splits a stream into items at CR, LF and CR LF line ends and at
 * commas. It also covers quoted items, skipped leading blanks and long items cut to a kept length.
 * AllItems drains the reader and fails the test if a read error is reported. Every parameterised
 * case runs once with the default buffer and again with buffers of 1, 2 and 3 bytes, so each
 * delimiter also falls on a read seam. Further tests check the flag for a line feed followed by a
 * return, and items far longer than the read buffer.
 */
#include "itemreader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korlan {
namespace {

// Calls next() until it yields nothing, copying each item out. After the last item it checks that
// the end came from running out of input and not from a failed read.
std::vector<std::string> AllItems(const std::string& input,
                                  std::size_t bufferSize = ItemReader::DefaultBufferSize) {
    std::istringstream stream(input);
    ItemReader reader(stream, bufferSize);
    std::vector<std::string> items;
    while (const auto item = reader.next()) {
        items.push_back(*item);
    }
    EXPECT_FALSE(reader.readFailed());
    return items;
}

// The name becomes the test name through the lambda below and PrintTo. items holds the exact
// sequence expected, empty items included.
struct ItemCase {
    const char* name;
    std::string input;
    std::vector<std::string> items;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemReaderTest : public testing::TestWithParam<ItemCase> {};

TEST_P(ItemReaderTest, SplitsItems) {
    EXPECT_EQ(AllItems(GetParam().input), GetParam().items);
    // Tiny read buffers put a seam between every pair of characters, CR LF and quotes included.
    for (const std::size_t bufferSize : {1, 2, 3}) {
        EXPECT_EQ(AllItems(GetParam().input, bufferSize), GetParam().items)
            << "buffer of " << bufferSize;
    }
}

// Traces: in "a\r\r\nb" the first CR ends "a" and the CR LF pair ends an empty item. Blanks
// followed by a line end make an empty item, but blanks at the end of input make none. In
// "\"x\"tail,w" the text after the closing quote is dropped up to the comma.
INSTANTIATE_TEST_SUITE_P(
    Forms, ItemReaderTest,
    testing::Values(
        ItemCase{"EveryLineEnd", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        ItemCase{"FinalLineEnd", "a\n", {"a"}}, ItemCase{"EmptyInput", "", {}},
        ItemCase{"EmptyLines", "\n\r\n\r", {"", "", ""}},
        ItemCase{"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}},
        ItemCase{"BlankLineIsEmptyItem", "   \nx", {"", "x"}},
        ItemCase{"TrailingBlanksAreNoItem", "x\n   ", {"x"}},
        ItemCase{"LeadingBlanksAndTabsSkipped", " \t \tx y \n", {"x y "}},
        ItemCase{"CommaSplits", "a,b\nc", {"a", "b", "c"}},
        ItemCase{"CommaAfterDelimiter", "a,,b\n,c", {"a", "", "b", "", "c"}},
        ItemCase{"CommaBeforeLineEnd", "a,\nb", {"a", "", "b"}},
        ItemCase{"QuotedKeepsCommas", "\"x,y\"\nz", {"x,y", "z"}},
        ItemCase{"QuotedSpansLines", "\"a\r\nb\"\nc", {"a\r\nb", "c"}},
        ItemCase{"AfterClosingQuoteDropped", "\"x\"tail,w\n\"y\"  \r\nz", {"x", "w", "y", "z"}},
        ItemCase{"EmptyQuoted", "\"\"\n", {""}},
        ItemCase{"QuoteInsideItemIsText", "ab\"c\nd", {"ab\"c", "d"}},
        ItemCase{"UnclosedQuoteRunsToEnd", "a\n\"open\nstill", {"a", "open\nstill"}},
        ItemCase{"BinaryBytesAreText",
                 std::string("\0\x01\xff", 3) + "\n",
                 {std::string("\0\x01\xff", 3)}}),
    [](const testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

// Only a line feed that ends an item and is followed at once by a carriage return counts; a
// CR LF line end before an empty line does not, nor does text inside quotes.
TEST(ItemReaderLineEndTest, NoticesALineFeedBeforeAReturn) {
    // "a,\n\r\nb" is true because the LF ends the empty item after the comma and a CR follows at
    // once. "a\r\n\r\nb" is false because each CR LF counts as one line end.
    const std::vector<std::pair<std::string, bool>> cases{
        {"a\n\rb\n\r", true},    {"a\n\r", true}, {"a\r\n\r\nb", false}, {"a\n\nb\r\rc", false},
        {"\"x\n\ry\"\n", false}, {"a\n", false},  {"a,\n\r\nb", true},
    };
    for (const auto& [input, expected] : cases) {
        // The default size is added here so the flag is also checked when no seam splits the
        // input.
        for (const std::size_t bufferSize :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, ItemReader::DefaultBufferSize}) {
            std::istringstream stream(input);
            ItemReader reader(stream, bufferSize);
            // The flag is read only after every item has been taken.
            while (reader.next()) {
            }
            EXPECT_EQ(reader.sawLineFeedBeforeReturn(), expected)
                << testing::PrintToString(input) << ", buffer of " << bufferSize;
        }
    }
}

TEST(ItemReaderLongTest, KeepsOnlyTheStartOfAHugeItem) {
    const std::string huge(3'000'000, '7');
    // After the opening quote, a 3,000,000-character run is closed by a quote and followed by
    // another run. It must yield one item, cut to KeptChars, with the tail after the quote
    // dropped, so 4 items in all.
    const auto items = AllItems(huge + "\nnext\n\"" + huge + "\"" + huge + "\nlast");
    ASSERT_EQ(items.size(), 4U);
    EXPECT_EQ(items[0], std::string(ItemReader::KeptChars, '7'));
    EXPECT_EQ(items[1], "next");
    EXPECT_EQ(items[2], std::string(ItemReader::KeptChars, '7'));
    EXPECT_EQ(items[3], "last");
}

TEST(ItemReaderLongTest, DelimitersAcrossTheReadBuffer) {
    // The reader fetches 64 KiB at a time: put a CR LF and a closing quote on the seam.
    const std::size_t seam = std::size_t{64} * 1024;
    // With seam - 1 characters in front, the CR is the last byte of the first block and the LF is
    // the first byte of the next. The long item is still cut to KeptChars.
    const std::string crlf = std::string(seam - 1, 'x') + "\r\nb";
    EXPECT_EQ(AllItems(crlf),
              (std::vector<std::string>{std::string(ItemReader::KeptChars, 'x'), "b"}));
    // The opening quote takes index 0 and the q's fill the rest of the first block, so the closing
    // quote lands on the first byte of the second block.
    const std::string quote = "\"" + std::string(seam - 1, 'q') + "\"\nc";
    EXPECT_EQ(AllItems(quote),
              (std::vector<std::string>{std::string(ItemReader::KeptChars, 'q'), "c"}));
}

} // namespace
} // namespace korlan
