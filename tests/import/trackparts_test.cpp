#include "recordedlaps.h"
#include "trackparts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace korlan {
namespace {

using Points = std::vector<PlanePoint>;

// The points of a 400 m square of 100 m sides, every 50 m from (0, 0) anticlockwise, `from` to
// `to` (indices 0 to 8; 8 is (0, 0) again).
Points SquarePath(std::size_t from, std::size_t to) {
    const Points corners{{0, 0, {}},    {50, 0, {}},  {100, 0, {}}, {100, 50, {}}, {100, 100, {}},
                         {50, 100, {}}, {0, 100, {}}, {0, 50, {}},  {0, 0, {}}};
    return {corners.begin() + static_cast<std::ptrdiff_t>(from),
            corners.begin() + static_cast<std::ptrdiff_t>(to) + 1};
}

Points Reversed(Points points) {
    return {points.rbegin(), points.rend()};
}

// The parts laid one after another, and where each further part starts.
std::pair<Points, std::vector<std::size_t>> Stored(const std::vector<Points>& parts) {
    Points points;
    std::vector<std::size_t> starts;
    for (const Points& part : parts) {
        if (!points.empty()) {
            starts.push_back(points.size());
        }
        points.insert(points.end(), part.begin(), part.end());
    }
    return {points, starts};
}

double PathLength(const Points& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

TEST(JoinPartsTest, JoinsPartsEndToStartTurningThoseStoredBackwards) {
    const std::vector<std::vector<Points>> cases{
        {SquarePath(0, 4), SquarePath(4, 8)},                             // in order
        {SquarePath(0, 4), Reversed(SquarePath(4, 8))},                   // second stored backwards
        {SquarePath(0, 2), SquarePath(6, 8), SquarePath(2, 6)},           // out of order
        {SquarePath(2, 6), Reversed(SquarePath(0, 2)), SquarePath(6, 8)}, // one goes before
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const auto [points, starts] = Stored(cases[c]);
        const Expected<Points> joined = JoinParts(points, starts);
        ASSERT_TRUE(joined) << joined.error().message;
        // The whole square once round, without a jump: 400 m from end to end.
        EXPECT_DOUBLE_EQ(PathLength(*joined), 400);
        EXPECT_DOUBLE_EQ(std::hypot(joined.value().back().x - joined.value().front().x,
                                    joined.value().back().y - joined.value().front().y),
                         0);
    }
}

TEST(JoinPartsTest, RefusesPartsThatNoOrderJoins) {
    // The second part is a square 1 km off, from (1000, 0): 905.54 m from the end of the first
    // at (100, 100). The parts are 600 m long, 5 % of it 30 m.
    Points far = SquarePath(0, 8);
    for (PlanePoint& point : far) {
        point.x += 1000;
    }
    const auto [points, starts] = Stored({SquarePath(0, 4), far});
    const Expected<Points> joined = JoinParts(points, starts);
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.error().message,
              "the 2 parts of the MultiLineString do not join end to start in any order: the "
              "nearest free ends are 905.54 m apart (at most 30 m would join)");
    // One part only, or none: as it is.
    EXPECT_EQ(JoinParts(far, {}).value().size(), far.size());
}

// The square driven `laps` times from (0, 0), each lap recorded a little wide of the last, the
// last lap stopping `short` points before the start.
Points Laps(int laps, std::size_t shortBy = 0) {
    Points points;
    for (int lap = 0; lap < laps; ++lap) {
        const Points round = SquarePath(0, 7);
        for (std::size_t i = 0; i < round.size(); ++i) {
            if (lap + 1 == laps && i + shortBy >= round.size()) {
                break;
            }
            const double wide = 1.5 * lap;
            points.push_back({round[i].x + (round[i].x > 50 ? wide : -wide),
                              round[i].y + (round[i].y > 50 ? wide : -wide), 10.0 * lap});
        }
    }
    points.push_back(points.front());
    return points;
}

TEST(FirstLapTest, CountsTheLapsOfARecordingAndTakesTheFirst) {
    struct Case {
        Points points;
        int laps;
        double length; // of the first lap, closed; the laps lie 1.5 m apart
    };
    const std::vector<Case> cases{
        {Laps(1), 1, 400},
        {Laps(2), 2, 400},
        {Laps(3), 3, 400},
        {Laps(2, 3), 2, 400}, // the second lap cut short
        // Out and back along a line passes the start the other way: one lap, as recorded.
        {{{0, 0, {}}, {300, 0, {}}, {0, 0.5, {}}, {-10, 0.5, {}}}, 1, 620},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        const FirstLap lap = TakeFirstLap(cases[c].points);
        EXPECT_EQ(lap.lapsInRecording, cases[c].laps);
        Points closed = lap.points;
        closed.push_back(closed.front());
        EXPECT_NEAR(PathLength(closed), cases[c].length, 5);
    }
}

TEST(FirstLapTest, CutsWhereTheSecondLapPassesTheStart) {
    // The second lap runs 1.5 m wide: it passes the start at (-1.5, 0) on its closing side, and
    // the first lap ends on the stretch to that point at the place nearest the start.
    const FirstLap lap = TakeFirstLap(Laps(2));
    ASSERT_EQ(lap.lapsInRecording, 2);
    EXPECT_NEAR(lap.points.back().x, 0, 1e-9);
    EXPECT_NEAR(lap.points.back().y, 0, 1.5);
    ASSERT_TRUE(lap.points.back().height);
    EXPECT_LE(*lap.points.back().height, 10.0);
}

} // namespace
} // namespace korlan
