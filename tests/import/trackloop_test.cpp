/*
 * Checks how a list of plane points becomes a closed TrackLoop and what the loop functions then do
 * with it. It covers building and refusing loops, judging open ends, reversing, finding a point by
 * distance, moving the start line, sampling the circuit points and smoothing heights. Helpers
 * build squares, circles and a stepped loop. LoopOf builds through MakeTrackLoop and records a
 * failure without stopping the test. Each later call takes a loop that MakeTrackLoop accepted, so
 * its length, along distances and filled heights all come from that one step.
 */
#include "loopsampling.h"
#include "trackloop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace korlan {
namespace {

// Four corners of a square, anticlockwise from the origin and none with a height; closed repeats
// the first corner at the end. Square(50) is a 200 m round whose closing stretch runs 50 m from
// (0, 50) back to (0, 0).
std::vector<PlanePoint> Square(double side, bool closed = false) {
    std::vector<PlanePoint> points{{0, 0, {}}, {side, 0, {}}, {side, side, {}}, {0, side, {}}};
    if (closed) {
        points.push_back({0, 0, {}});
    }
    return points;
}

TrackLoop LoopOf(const std::vector<PlanePoint>& points) {
    const Expected<TrackLoop> loop = MakeTrackLoop(points);
    // The streamed message is built only when the check fails, so error() is read only on a
    // refused loop.
    EXPECT_TRUE(loop) << loop.error().message;
    // A refused loop yields an empty TrackLoop, so the calling test goes on and reports its own
    // expectations.
    return loop ? loop.value() : TrackLoop{};
}

TEST(TrackLoopTest, ClosesTheTrackFromItsLastPointBackToItsFirst) {
    const TrackLoop open = LoopOf(Square(50));
    EXPECT_EQ(open.points.size(), 4U);
    // Four sides of 50 m: the closing stretch from (0, 50) to (0, 0) counts in the length, and
    // closingGap is that stretch.
    EXPECT_DOUBLE_EQ(open.length, 200);
    EXPECT_DOUBLE_EQ(open.closingGap, 50);
    // along holds each point's distance from the first, so the last point sits 150 m round and the
    // closing stretch covers 150 to 200 m.
    EXPECT_EQ(open.along, (std::vector<double>{0, 50, 100, 150}));
    EXPECT_FALSE(open.hasElevation);

    // A last point back on the first is the closing stretch already.
    const TrackLoop closed = LoopOf(Square(50, true));
    // The repeated start point is dropped, so the same four points remain and the closing stretch
    // has length 0 while the loop stays 200 m.
    EXPECT_EQ(closed.points.size(), 4U);
    EXPECT_DOUBLE_EQ(closed.length, 200);
    EXPECT_DOUBLE_EQ(closed.closingGap, 0);
}

TEST(TrackLoopTest, DropsRepeatedPointsAndKeepsTheFirstHeightGiven) {
    // (0, 0.0005) lies half a millimetre from (0, 0) and merges with it, keeping height 1 over 9.
    // (60, 0) comes first with no height and then with 5, and the merged point takes 5. The last
    // point (0, 0, 3) is the start again and is dropped.
    const TrackLoop loop =
        LoopOf({{0, 0, 1}, {0, 0.0005, 9}, {60, 0, {}}, {60, 0, 5}, {60, 60, 7}, {0, 0, 3}});
    ASSERT_EQ(loop.points.size(), 3U);
    EXPECT_EQ(loop.points[0].height, 1);
    EXPECT_EQ(loop.points[1].height, 5);
    EXPECT_EQ(loop.points[2].height, 7);
}

TEST(TrackLoopTest, FillsMissingHeightsAlongTheLoop) {
    // Known at 0 m (height 10) and 100 m (height 20); the loop is 200 m round.
    const TrackLoop loop = LoopOf({{0, 0, 10}, {50, 0, {}}, {50, 50, 20}, {0, 50, {}}});
    ASSERT_TRUE(loop.hasElevation);
    // Point 1 lies 50 m round, halfway between height 10 at 0 m and height 20 at 100 m, which
    // gives 15.
    EXPECT_DOUBLE_EQ(loop.points[1].height, 15);
    // Point 3 lies 150 m round, halfway from 20 at 100 m to 10 at 200 m, where the loop reaches
    // its first point again.
    EXPECT_DOUBLE_EQ(loop.points[3].height, 15); // on the way back round to the first
    // With a single known height, every other point takes that height, on either side of it.
    const TrackLoop one = LoopOf({{0, 0, {}}, {50, 0, 4}, {50, 50, {}}});
    EXPECT_EQ(one.points[0].height, 4);
    EXPECT_EQ(one.points[2].height, 4);
}

// One refused point list: name becomes the test name's suffix, and message must match the refusal
// text exactly.
struct LoopRefusal {
    const char* name;
    std::vector<PlanePoint> points;
    std::string message;
};

class TrackLoopRefusalTest : public testing::TestWithParam<LoopRefusal> {};

TEST_P(TrackLoopRefusalTest, Refuses) {
    const Expected<TrackLoop> loop = MakeTrackLoop(GetParam().points);
    ASSERT_FALSE(loop);
    EXPECT_EQ(loop.error().message, GetParam().message);
}

// The limits shown are these. A loop needs at least 3 distinct points, and a repeat anywhere in
// the list counts once. Its length must lie between 100 m and 32767 m, so Square(24.9) at 99.6 m
// and Square(8192) at 32768 m both fail. A track that encloses no area, whether out and back or
// straight, gets the same refusal. A NaN coordinate cannot be placed.
INSTANTIATE_TEST_SUITE_P(
    Loops, TrackLoopRefusalTest,
    testing::Values(
        LoopRefusal{
            "NoPoints", {}, "the track has 0 distinct points; at least 3 are needed for a loop"},
        LoopRefusal{"TwoPlacesBackAndForth",
                    {{0, 0, {}}, {100, 0, {}}, {0, 0, {}}, {100, 0, {}}, {0, 0, {}}},
                    "the track has 2 distinct points; at least 3 are needed for a loop"},
        LoopRefusal{"TooShort", Square(24.9), "the loop is 99.6 m long; at least 100 m are needed"},
        LoopRefusal{"TooLong", Square(8192),
                    "the loop is 32768 m long; at most 32767 m fit the strategy sliders"},
        LoopRefusal{"OutAndBack",
                    {{0, 0, {}}, {100, 0, {}}, {200, 0.5, {}}, {100, 1, {}}},
                    "the track doubles back on itself and encloses no loop"},
        LoopRefusal{"StraightLine",
                    {{0, 0, {}}, {100, 0, {}}, {200, 0, {}}},
                    "the track doubles back on itself and encloses no loop"},
        LoopRefusal{"NotOnAPlane",
                    {{0, 0, {}}, {NAN, 0, {}}, {1, 1, {}}},
                    "the track's positions cannot be placed on a plane"}),
    [](const testing::TestParamInfo<LoopRefusal>& info) { return info.param.name; });

TEST(TrackLoopTest, EndsFurtherApartThanAShareOfTheLoopAreNoLap) {
    // 5 % of the loop, and at least 25 m.
    EXPECT_EQ(AllowedGap(200), 25);
    // For 4000 m, 5 % is 200 m, above the 25 m floor; for 200 m, 5 % is only 10 m, so the floor of
    // 25 m applies.
    EXPECT_DOUBLE_EQ(AllowedGap(4000), 200);
    struct Case {
        std::vector<PlanePoint> points;
        std::string problem; // empty: taken as one lap
    };
    // The open square's ends are 50 m apart, more than the 25 m allowed for 200 m. The last case
    // is a 4000 m loop, where 200 m is allowed. An end 190 m from the start counts as a lap; one
    // 210 m away is refused, with its share shown as 5 %.
    const std::vector<Case> cases{
        {Square(50, true), ""},
        {Square(50), "its ends are 50 m apart, 25 % of the 200 m loop; joining them would add a "
                     "straight that was never recorded"},
        // 1000 m sides, the last point 190 m short of the start: 4.8 % of 3990 m.
        {{{0, 0, {}}, {1000, 0, {}}, {1000, 1000, {}}, {0, 1000, {}}, {0, 190, {}}}, ""},
        {{{0, 0, {}}, {1000, 0, {}}, {1000, 1000, {}}, {0, 1000, {}}, {0, 210, {}}},
         "its ends are 210 m apart, 5 % of the 4000 m loop; joining them would add a straight "
         "that was never recorded"},
    };
    for (const Case& c : cases) {
        const std::optional<Error> problem = OpenEndsProblem(LoopOf(c.points));
        // An accepted loop gives no problem, which is compared here as the empty text.
        EXPECT_EQ(problem ? problem->message : "", c.problem);
    }
}

TEST(TrackLoopTest, ReversedStartsAtTheSamePointTheOtherWay) {
    // Reversing keeps (0, 0) first and walks the square the other way, so the former last point
    // (0, 50) comes second and the length is unchanged.
    const TrackLoop loop = Reversed(LoopOf(Square(50)));
    EXPECT_EQ(loop.points[0].x, 0);
    EXPECT_EQ(loop.points[0].y, 0);
    EXPECT_EQ(loop.points[1].x, 0); // (0, 50) comes next
    EXPECT_EQ(loop.points[1].y, 50);
    EXPECT_DOUBLE_EQ(loop.length, 200);
}

TEST(TrackLoopTest, PointAlongWrapsRoundTheLoop) {
    const TrackLoop loop = LoopOf(Square(50));
    // 170 m passes the last point at 150 m and lies 20 m along the closing stretch from (0, 50) to
    // (0, 0), which puts it at (0, 30).
    const LoopPoint onClosing = PointAlong(loop, 170);
    EXPECT_DOUBLE_EQ(onClosing.x, 0);
    EXPECT_DOUBLE_EQ(onClosing.y, 30);
    // A negative distance counts back from the start, so -30 m lands where 170 m does.
    const LoopPoint wrapped = PointAlong(loop, -30);
    EXPECT_DOUBLE_EQ(wrapped.y, 30);
    // 475 m wraps to 75 m, halfway up the side from (50, 0) to (50, 50).
    EXPECT_DOUBLE_EQ(PointAlong(loop, 475).x, 50); // 75 m into the second lap
}

TEST(DrivenLoopTest, StartsAtTheStartLine) {
    const TrackLoop square = LoopOf(Square(50));
    // The options are the direction flag, the start distance and the smoothing window, as the
    // refusals below show. 75 m round lies at (50, 25), inside the side from (50, 0) to (50, 50).
    // That spot becomes a new first point, making five points, and the length stays 200 m.
    const Expected<TrackLoop> driven = DrivenLoop(square, {false, 75, 0});
    ASSERT_TRUE(driven);
    EXPECT_EQ(driven.value().points[0].x, 50);
    EXPECT_EQ(driven.value().points[0].y, 25);
    EXPECT_EQ(driven.value().points[1].y, 50);
    EXPECT_DOUBLE_EQ(driven.value().length, 200);
    EXPECT_EQ(driven.value().points.size(), 5U);

    // On a point already: no doubled point. Reversed first, then moved along the new direction.
    const Expected<TrackLoop> reversed = DrivenLoop(square, {true, 50, 0});
    ASSERT_TRUE(reversed);
    // The reversed square runs (0, 0), (0, 50), (50, 50), (50, 0). 50 m along it falls exactly on
    // (0, 50), which becomes the first point without an added copy.
    EXPECT_EQ(reversed.value().points.size(), 4U);
    EXPECT_EQ(reversed.value().points[0].x, 0);
    EXPECT_EQ(reversed.value().points[0].y, 50);
    EXPECT_EQ(reversed.value().points[1].x, 50);
}

// A 3600-point circle whose height rises and falls once round it.
TrackLoop HillCircle() {
    // Radius 200 m about the origin; the heights run from 10 m to 30 m and are highest a quarter
    // of the way round.
    std::vector<PlanePoint> points;
    for (int i = 0; i < 3600; ++i) {
        const double angle = 2 * std::numbers::pi * i / 3600;
        points.push_back({200 * std::cos(angle), 200 * std::sin(angle), 20 + 10 * std::sin(angle)});
    }
    return LoopOf(points);
}

TEST(DrivenLoopTest, AnyStartKeepsTheHundredPointsEquallySpaced) {
    const TrackLoop loop = HillCircle();
    // The starts sit just after the first point, on point 1484, a hair either side of it, and just
    // short of a full lap, where a start lands almost on an existing point.
    const double onPoint = loop.along[1484];
    for (const double start : {0.0005, 1e-6, 0.0015, onPoint - 0.0004, onPoint, onPoint + 0.0004,
                               loop.length - 0.0005}) {
        SCOPED_TRACE("start " + std::to_string(start));
        const Expected<TrackLoop> driven = DrivenLoop(loop, {false, start, 0});
        ASSERT_TRUE(driven);
        // Cutting a stretch in two at the start changes the length only by rounding.
        EXPECT_NEAR(driven.value().length, loop.length, 1e-3);
        // The samples must be evenly spaced whatever the start, so a start very close to a point
        // must not leave a short extra stretch.
        const CircuitPoints points = SampleLoop(*driven, 0);
        const double chord = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
        for (std::size_t k = 1; k < points.size(); ++k) {
            EXPECT_NEAR(std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y),
                        chord, 1e-3)
                << "stretch to point " << k + 1;
        }
        // The first sample is the start itself. Unsmoothed, its height is the original loop's at
        // that distance, and with a 100 m window it matches smoothing the original loop there, so
        // moving the start keeps the same road.
        EXPECT_NEAR(points.front().height, PointAlong(loop, start).height, 1e-6);
        const CircuitPoints smooth = SampleLoop(*driven, 100);
        EXPECT_NEAR(smooth.front().height, SmoothedHeight(loop, start, 100), 1e-6);
    }
}

TEST(DrivenLoopTest, RefusesAStartOffTheLoopAndANegativeSmoothing) {
    const TrackLoop square = LoopOf(Square(50));
    // Only starts from 0 to the loop's length are accepted: 250 m on a 200 m loop, a negative
    // distance and NaN are all refused, and the smoothing window must not be negative.
    EXPECT_EQ(DrivenLoop(square, {false, 250, 0}).error().message,
              "the start line cannot lie 250 m along a loop of 200 m");
    EXPECT_FALSE(DrivenLoop(square, {false, -1, 0}));
    EXPECT_FALSE(DrivenLoop(square, {false, NAN, 0}));
    EXPECT_EQ(DrivenLoop(square, {false, 0, -5}).error().message,
              "the smoothing must be 0 m or more, not -5");
    EXPECT_TRUE(DrivenLoop(square, {false, 200, 0})); // the whole lap round is the start again
}

// count points spaced evenly round a circle of the given radius about the origin, starting on the
// positive x axis, all at height 5.
std::vector<PlanePoint> Circle(double radius, int count) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle), 5.0});
    }
    return points;
}

TEST(SampleLoopTest, HundredPointsEquallySpacedFromTheStartBackToIt) {
    const TrackLoop loop = LoopOf(Circle(200, 3600));
    const CircuitPoints points = SampleLoop(loop, 0);
    // The first sample repeats at the end, closing the circuit.
    EXPECT_EQ(points.front().x, points.back().x);
    EXPECT_EQ(points.front().y, points.back().y);
    // Every stretch is compared with the first; with 3600 points the circle is close enough to a
    // curve that equal spacing along the loop gives equal chords.
    const double chord = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
    for (std::size_t k = 1; k < points.size(); ++k) {
        EXPECT_NEAR(std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y), chord,
                    1e-3)
            << "stretch to point " << k + 1;
    }
    // The circle's own length over 99 stretches, each a chord a hair shorter than its arc.
    EXPECT_NEAR(chord * 99, loop.length, loop.length * 1e-3);
    // The samples are shifted so that the lowest x and the lowest y both sit at SheetMargin, while
    // the 5 m height passes through unchanged.
    double lowestX = 1e9;
    double lowestY = 1e9;
    double highestX = -1e9;
    for (const LoopPoint& point : points) {
        lowestX = std::min(lowestX, point.x);
        lowestY = std::min(lowestY, point.y);
        highestX = std::max(highestX, point.x);
        EXPECT_DOUBLE_EQ(point.height, 5.0);
    }
    EXPECT_DOUBLE_EQ(lowestX, SheetMargin);
    EXPECT_DOUBLE_EQ(lowestY, SheetMargin);
    // Point 1 on the track's first point, the right-most point of the circle.
    EXPECT_DOUBLE_EQ(points.front().x, highestX);
}

// A 400 m loop whose height steps from 0 to 10 m within a metre at 100 m and back at 300 m.
TrackLoop StepLoop() {
    // Along the loop the points sit at 0, 99.5, 100.5, 200, 300, 399.5, 400.5 and 500 m, and the
    // closing stretch from (0, 100) ends at 600 m. The height rises from 0 to 10 over 99.5 to
    // 100.5 m and falls back over 399.5 to 400.5 m.
    return LoopOf({{0, 0, 0},
                   {99.5, 0, 0},
                   {100.5, 0, 10},
                   {200, 0, 10},
                   {200, 100, 10},
                   {100.5, 100, 10},
                   {99.5, 100, 0},
                   {0, 100, 0}});
}

TEST(SmoothingTest, AveragesTheRoadOverTheWindow) {
    const TrackLoop loop = StepLoop();
    // The loop measures 600 m with its closing stretch. At 100 m, halfway up the 1 m ramp, the
    // height with no window is 5.
    ASSERT_DOUBLE_EQ(loop.length, 600);
    // Without a window, or far from the step, a height is the road's own.
    EXPECT_DOUBLE_EQ(SmoothedHeight(loop, 100, 0), 5);
    // The window is centred on the distance and as long as given: 50 m about 150 m spans 125 to
    // 175 m, all at height 10.
    EXPECT_DOUBLE_EQ(SmoothedHeight(loop, 150, 50), 10);
    EXPECT_NEAR(SmoothedHeight(loop, 30, 50), 0, 1e-12);
    // Across the step: the share of the window on the high side, a ramp over the window.
    EXPECT_NEAR(SmoothedHeight(loop, 100, 100), 5, 1e-12);
    // Window 75 to 175 m: 24.5 m at 0, the ramp worth 5, and 74.5 m at 10 sum to 750 over 100 m,
    // giving 7.5. The same sum about 100 m gives 500, so 5.
    EXPECT_NEAR(SmoothedHeight(loop, 125, 100), 7.5, 1e-12);
    // Window 25 to 125 m: 74.5 m at 0, the ramp's 5 and 24.5 m at 10 sum to 250 over 100 m, giving
    // 2.5.
    EXPECT_NEAR(SmoothedHeight(loop, 75, 100), 2.5, 1e-12);
    // Around the start the window takes in the end of the loop: 0 m on both sides here.
    EXPECT_NEAR(SmoothedHeight(loop, 0, 100), 0, 1e-12);
    // A window as long as the loop or longer gives the loop's mean height everywhere.
    const double mean = 300.0 * 10 / 600; // 10 m high over half the loop, ramps included
    // 299 m at height 10 plus two ramps worth 5 each sum to 3000 over 600 m, a mean of 5; a window
    // longer than the loop gives the same.
    EXPECT_NEAR(SmoothedHeight(loop, 0, 600), mean, 1e-9);
    EXPECT_NEAR(SmoothedHeight(loop, 137, 5000), mean, 1e-9);
}

TEST(SmoothingTest, SampledHeightsAreSmoothedAlongTheLoop) {
    const TrackLoop loop = StepLoop();
    const CircuitPoints raw = SampleLoop(loop, 0);
    const CircuitPoints smooth = SampleLoop(loop, 200);
    // The spacing is the loop's length over 99 stretches. Sample k sits k spacings round from the
    // start, its raw height matching the road there and its smoothed height matching
    // SmoothedHeight with the same 200 m window.
    const double spacing = loop.length / 99;
    // The last sample is the start again and is checked separately below.
    for (std::size_t k = 0; k + 1 < raw.size(); ++k) {
        const double distance = spacing * static_cast<double>(k);
        EXPECT_NEAR(raw.at(k).height, PointAlong(loop, distance).height, 1e-9);
        EXPECT_NEAR(smooth.at(k).height, SmoothedHeight(loop, distance, 200), 1e-9);
    }
    // The closing sample must equal the first exactly, not just come near it.
    EXPECT_EQ(smooth.back().height, smooth.front().height);
}

} // namespace
} // namespace korlan
