#include "everymix.h"
#include "lapmix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korlan {
namespace {

using test::NoBound;

FrontPoint Point(int lapTime, std::int32_t motorDistance, int name) {
    return {lapTime, motorDistance, Strategy::Metres(name, name, name), 0.0,
            motorDistance / 1000.0};
}

void ExpectSame(const std::optional<LapMix>& found, const test::TriedMix* tried) {
    ASSERT_EQ(found.has_value(), tried != nullptr);
    if (tried == nullptr) {
        return;
    }
    EXPECT_EQ(found->motorDistance, tried->motorDistance);
    EXPECT_EQ(found->time, tried->time);
    EXPECT_EQ(found->groups, tried->groups);
}

std::int64_t Fastest(const std::vector<FrontPoint>& points) {
    return std::min_element(points.begin(), points.end(),
                            [](const auto& a, const auto& b) { return a.lapTime < b.lapTime; })
        ->lapTime;
}

std::int64_t Slowest(const std::vector<FrontPoint>& points) {
    return std::max_element(points.begin(), points.end(),
                            [](const auto& a, const auto& b) { return a.lapTime < b.lapTime; })
        ->lapTime;
}

// Small random fronts, many of whose points line up (some wholly), sometimes with points off the
// front and pairs shown twice: for every budget from too short to unbinding, and with bounds on
// the motor distance at, just under and above the best, the mixer picks what trying every mix
// picks.
TEST(LapMixer, AgreesWithEveryMixOnRandomPoints) {
    std::mt19937 random(20261213);
    for (int trial = 0; trial < 160; ++trial) {
        std::uniform_int_distribution<int> size(1, 6);
        std::vector<FrontPoint> points = test::RandomFront(random, size(random), 5, 16, 40);
        if (trial % 4 == 1) { // all on one line: many mixes tie in everything but strategies
            for (FrontPoint& point : points) {
                point.motorDistance = 80 - 3 * point.lapTime;
            }
        }
        if (trial % 3 == 0) { // points off the front, and a pair shown by a second strategy
            std::uniform_int_distribution<int> time(5, 25);
            std::uniform_int_distribution<int> motor(0, 45);
            points.push_back(Point(time(random), motor(random), 90));
            const FrontPoint twin = points.front();
            points.push_back(
                {twin.lapTime, twin.motorDistance, Strategy::Metres(0, 0, 1), 0.0, twin.fuel});
        }
        const LapMixer mixer(points);
        for (const int laps : {1, 2, 3, 4, 7}) {
            const std::vector<test::TriedMix> mixes = test::EveryMix(points, laps);
            for (std::int64_t budget = laps * Fastest(points) - 1;
                 budget <= laps * Slowest(points) + 1; ++budget) {
                SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(laps) +
                             " laps in " + std::to_string(budget) + " s");
                const test::TriedMix* best = test::BestWithin(mixes, budget);
                ExpectSame(mixer.Best(laps, budget, NoBound), best);
                const std::optional<std::int64_t> bound = mixer.Bound(laps, budget);
                ASSERT_EQ(bound.has_value(), best != nullptr);
                if (best == nullptr) {
                    continue;
                }
                EXPECT_GE(*bound, best->motorDistance);
                // A quick mix's motor distance is one that some mix within the budget has.
                EXPECT_TRUE(std::any_of(mixes.begin(), mixes.end(), [&](const auto& mix) {
                    return mix.motorDistance == *bound && mix.time <= budget;
                }));
                for (const std::int64_t most :
                     {best->motorDistance, best->motorDistance - 1, best->motorDistance + 3}) {
                    ExpectSame(mixer.Best(laps, budget, most),
                               test::BestWithin(mixes, budget, most));
                }
            }
        }
    }
}

// Too many laps to try every mix: the least motor distance, then the least time, as a plain
// programme over laps and whole seconds finds them.
TEST(LapMixer, LongRacesAgreeWithAProgrammeOverLapsAndSeconds) {
    std::mt19937 random(42);
    for (int trial = 0; trial < 12; ++trial) {
        const std::vector<FrontPoint> points = test::RandomFront(random, 8, 20, 30, 300);
        const LapMixer mixer(points);
        for (const int laps : {40, 150}) {
            // least[t]: the least motor distance of `laps` laps taking t seconds in all.
            const std::int64_t longest = laps * Slowest(points);
            std::vector<std::int64_t> least(static_cast<std::size_t>(longest) + 1, NoBound);
            least[0] = 0;
            for (int lap = 0; lap < laps; ++lap) {
                std::vector<std::int64_t> next(least.size(), NoBound);
                for (std::size_t t = 0; t < least.size(); ++t) {
                    if (least[t] == NoBound) {
                        continue;
                    }
                    for (const FrontPoint& point : points) {
                        const std::size_t to = t + static_cast<std::size_t>(point.lapTime);
                        if (to < next.size()) {
                            next[to] = std::min(next[to], least[t] + point.motorDistance);
                        }
                    }
                }
                least = std::move(next);
            }
            for (std::int64_t budget = laps * Fastest(points); budget <= longest; budget += 7) {
                SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(laps) +
                             " laps in " + std::to_string(budget) + " s");
                std::int64_t motor = NoBound;
                std::int64_t time = 0;
                for (std::int64_t t = 0; t <= budget; ++t) {
                    if (least[static_cast<std::size_t>(t)] < motor) {
                        motor = least[static_cast<std::size_t>(t)];
                        time = t;
                    }
                }
                const std::optional<LapMix> mix = mixer.Best(laps, budget, NoBound);
                ASSERT_TRUE(mix);
                EXPECT_EQ(mix->motorDistance, motor);
                EXPECT_EQ(mix->time, time);
                int count = 0;
                std::int64_t sum = 0;
                for (const LapGroup& group : mix->groups) {
                    count += group.count;
                    sum += std::int64_t{group.count} * group.point.lapTime;
                }
                EXPECT_EQ(count, laps);
                EXPECT_EQ(sum, mix->time);
            }
        }
    }
}

// Two laps in 30 s. Alone, 10 s laps cost 100 each and 20 s laps do not fit twice: one of each
// (100 in all) beats any single strategy. A point halfway on their line does as well with one
// strategy, and wins.
TEST(LapMixer, MixesLapsAndPrefersFewerStrategies) {
    const FrontPoint quick = Point(10, 100, 1);
    const FrontPoint slow = Point(20, 0, 2);
    const FrontPoint middle = Point(15, 50, 3);
    std::optional<LapMix> mix = LapMixer({quick, slow}).Best(2, 30, NoBound);
    ASSERT_TRUE(mix);
    EXPECT_EQ(*mix, (LapMix{100, 30, {{1, quick}, {1, slow}}}));
    mix = LapMixer({quick, slow, middle}).Best(2, 30, NoBound);
    ASSERT_TRUE(mix);
    EXPECT_EQ(*mix, (LapMix{100, 30, {{2, middle}}}));
    // No laps at all: nothing to drive, within any budget that is not negative.
    EXPECT_EQ(LapMixer({quick}).Best(0, 0, 0), LapMix{});
    EXPECT_FALSE(LapMixer({quick}).Best(0, -1, 0));
    EXPECT_FALSE(LapMixer({}).Best(1, 1000, NoBound));
}

TEST(SmallerStrategies, MoreLapsOfTheSmallerStrategyFirst) {
    const FrontPoint one = Point(10, 100, 1);
    const FrontPoint two = Point(20, 0, 2);
    const FrontPoint three = Point(30, 0, 3);
    EXPECT_TRUE(SmallerStrategies({{2, one}, {1, two}}, {{1, one}, {2, two}}));
    EXPECT_TRUE(SmallerStrategies({{1, one}, {2, three}}, {{3, two}}));
    EXPECT_TRUE(SmallerStrategies({{2, two}, {1, three}}, {{1, two}, {2, three}}));
    EXPECT_FALSE(SmallerStrategies({{1, one}, {2, two}}, {{1, one}, {2, two}}));
    // The groups' own order does not count.
    EXPECT_FALSE(SmallerStrategies({{2, two}, {1, one}}, {{1, one}, {2, two}}));
}

} // namespace
} // namespace korlan
