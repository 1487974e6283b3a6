/*
 * Tests the writer of circuit text. XField fits x into six characters, with fewer decimals as the
 * value grows, and CircuitLine lays out one point as four blanks, x, y and a height field, ending
 * in CR LF. CircuitText writes 100 such lines. ReadBackText runs the text through the circuit
 * reader and returns its state and lap length. It fails with the reader's own refusal, or when a
 * point does not read back as written.
 */
#include "circuitcheck.h"
#include "circuitlayout.h"
#include "loopsampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace korlan {
namespace {

TEST(CircuitLayoutTest, XFieldIsSixCharactersWhateverTheMagnitude) {
    // Rounding can carry into a wider field: 99.9996 becomes "100.00" and 9999.96 becomes "10000."
    // with no decimals left. Negative x, 99999.5, larger values and NaN are refused.
    const std::vector<std::pair<double, std::string>> cases{
        {0.5, "0.5000"},     {8.12345, "8.1235"}, {88.375, "88.375"},
        {99.9996, "100.00"}, {512.25, "512.25"},  {1174.54, "1174.5"},
        {9999.96, "10000."}, {12345.4, "12345."}, {99999.4, "99999."}};
    for (const auto& [x, text] : cases) {
        const Expected<std::string> field = XField(x);
        ASSERT_TRUE(field) << x;
        EXPECT_EQ(field.value(), text) << x;
    }
    for (const double x : {-0.01, 99999.5, 1e9, std::nan("")}) {
        EXPECT_FALSE(XField(x)) << x;
    }
}

TEST(CircuitLayoutTest, LineHasFourBlanksThenThreeFieldsAndCrLf) {
    // y keeps two decimals, and the height field holds tenths as an integer: 12.3 → 123, -1.55 →
    // -16, 8848 → 88480.
    EXPECT_EQ(CircuitLine({512.25, 204.7, 12.3}).value(), "    512.25    204.70       123\r\n");
    EXPECT_EQ(CircuitLine({1174.54, 12034.5, -1.55}).value(), "    1174.5  12034.50       -16\r\n");
    EXPECT_EQ(CircuitLine({12345.4, 10, 8848}).value(), "    12345.     10.00     88480\r\n");
    // A negative y and a NaN height are refused.
    EXPECT_FALSE(CircuitLine({10, -1, 0}));
    EXPECT_FALSE(CircuitLine({10, 10, NAN}));
}

// A 15 km by 100 m loop: x takes every width of the field, up to five digits.
CircuitPoints LongThinLoop() {
    const Expected<TrackLoop> loop =
        MakeTrackLoop({{0, 0, 100}, {15000, 0, 150}, {15000, 100, 150}, {0, 100, 100}});
    EXPECT_TRUE(loop) << loop.error().message;
    return SampleLoop(loop.value(), 0);
}

TEST(CircuitLayoutTest, TheReaderReadsEveryFieldExactly) {
    const CircuitPoints points = LongThinLoop();
    const Expected<std::string> text = CircuitText(points);
    ASSERT_TRUE(text) << text.error().message;
    // Each line is 4 blanks + 6 for x + 10 for y + 10 for height + CR LF = 32 bytes.
    EXPECT_EQ(text.value().size(), 100U * 32);
    const Expected<ReadBack> read = ReadBackText(text.value());
    ASSERT_TRUE(read) << read.error().message;
    const ModGlobal& state = *read.value().state;
    for (int k = 1; k <= PointCount; ++k) {
        const LoopPoint& point = points.at(static_cast<std::size_t>(k - 1));
        // Six characters hold one decimal of a 4-digit x and none of a 5-digit one.
        EXPECT_NEAR(state.Circuit(k, 1), point.x, point.x < 10000 ? 0.05 : 0.5) << k;
        EXPECT_NEAR(state.Circuit(k, 2), point.y, 0.005) << k;
        EXPECT_NEAR(state.Circuit(k, 3), point.height, 0.05) << k;
    }
    EXPECT_GT(state.Circuit(50, 1), 10000);
    // The last point repeats the first in plan, so the lap closes.
    EXPECT_EQ(state.Circuit(100, 1), state.Circuit(1, 1));
    EXPECT_EQ(state.Circuit(100, 2), state.Circuit(1, 2));
    // The reported lap is the reader's own cumulative distance at point 100.
    EXPECT_DOUBLE_EQ(read.value().lapLength, state.CumDistance(100));
}

TEST(CircuitLayoutTest, ReadBackGivesTheReadersRefusalAndShiftedFields) {
    // The reader refuses two neighbours at one place; the message is the reader's.
    std::string text;
    for (int k = 0; k < 100; ++k) {
        // k = 1 takes x 100, the same as k = 0, so the reader's points 1 and 2 coincide.
        text += CircuitLine({100.0 + (k == 1 ? 0 : k), 100, 0}).value();
    }
    const Expected<ReadBack> refused = ReadBackText(text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "the circuit reader refuses the result: points 1 and 2 have the same x and y, so "
              "the gradient between them is undefined");

    // A line the reader takes but not as written: a 5-character x shifts the other fields.
    std::string shifted = text.substr(32);
    // This hand-made line is 31 bytes, one short of the 32 the others have.
    shifted.insert(0, "     99.5    100.00         0\r\n");
    shifted.replace(32, 32, CircuitLine({150, 100, 0}).value());
    const Expected<ReadBack> moved = ReadBackText(shifted);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().message, "point 1 does not read back as written");
}

} // namespace
} // namespace korlan
