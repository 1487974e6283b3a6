/*
 * Tests TextBuffer, which gathers text and numbers and writes them to a string or a stream. The
 * first test checks number text: the shortest form that reads back, inf and nan, and the int64
 * minimum. The second checks that a stream gets nothing early and that long output arrives whole
 * and in order. Both tests check the output only after the block holding the buffer has ended.
 */
#include "textbuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace korlan {
namespace {

TEST(TextBuffer, NumbersInTheShortestTextThatReadsBack) {
    std::string text;
    {
        TextBuffer out(text);
        for (const double value :
             {0.0, -0.0, 1.0, 0.1, 1e21, 1e-7, -2.2250738585072014e-308, 0.4583333333333333,
              std::numeric_limits<double>::infinity(), std::nan("")}) {
            // The values cover signed zero, exponent forms for very large and very small
            // magnitudes, a subnormal boundary, and a sixteen-digit fraction.
            out.number(value);
            out.put(' ');
        }
        out.integer(std::numeric_limits<std::int64_t>::min());
    }
    EXPECT_EQ(text, "0 -0 1 0.1 1e+21 1e-07 -2.2250738585072014e-308 0.4583333333333333 inf nan "
                    "-9223372036854775808");
}

// A stream sees nothing before a flush; what passes the buffer's size arrives whole and in order.
TEST(TextBuffer, LongTextKeepsItsOrderAcrossFlushes) {
    std::ostringstream stream;
    std::string expected;
    {
        TextBuffer out(stream);
        out.put("start,");
        EXPECT_TRUE(stream.str().empty());
        for (int i = 0; i < 40000; ++i) {
            out.integer(i);
            out.put(',');
            // The expected text is built next to the output, with std::to_string for the same
            // integers.
            expected += std::to_string(i) + ",";
        }
        const std::string block(200000, 'x');
        out.put(block);
        expected += block;
        out.put('\n');
    }
    EXPECT_EQ(stream.str(), "start," + expected + "\n");
}

} // namespace
} // namespace korlan
