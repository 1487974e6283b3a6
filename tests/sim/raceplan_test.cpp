#include "everymix.h"
#include "exhaustive.h"
#include "lapfigures.h"
#include "modglobal.h"
#include "raceplan.h"
#include "smallcircuits.h"
#include "tracktables.h"
#include "tradeoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace korlan {

// Found by the tests' messages through argument-dependent lookup.
void PrintTo(const RaceLap& lap, std::ostream* out) {
    *out << "{[" << lap.strategy.deactivation1 << ", " << lap.strategy.activation2 << ", "
         << lap.strategy.deactivation2 << "], T " << lap.lapTime << ", M " << lap.motorDistance
         << ", fuel " << lap.fuel << "}";
}

namespace {

using test::Make;
using test::SliderMaximum;
using Circuit = test::SmallCircuit;

// ---- The plan every mix of laps gives ----------------------------------------------------------

struct Expected {
    bool feasible = false;
    RaceLap first;
    std::vector<RaceLapGroup> flying;
    std::int64_t raceTime = 0;
    std::int64_t motorDistance = 0;
};

RaceLap LapOf(const FrontPoint& point) {
    return {point.strategy, point.lapTime, point.motorDistance, point.fuel};
}

// Tries every first lap with every mix of flying laps: the least total motor distance within the
// time limit, then the shortest race, then the fewest flying strategies, then the smallest
// first-lap strategy, then the smallest list of the flying laps' strategies.
Expected BestPlan(const std::vector<FrontPoint>& firstLaps,
                  const std::vector<FrontPoint>& flyingLaps, int laps, double timeLimit) {
    const std::vector<test::TriedMix> mixes = test::EveryMix(flyingLaps, laps - 1);
    Expected best;
    const test::TriedMix* bestMix = nullptr;
    const FrontPoint* bestFirst = nullptr;
    for (const FrontPoint& first : firstLaps) {
        for (const test::TriedMix& mix : mixes) {
            const std::int64_t raceTime = first.lapTime + mix.time;
            const std::int64_t motor = first.motorDistance + mix.motorDistance;
            if (static_cast<double>(raceTime) > timeLimit) {
                continue;
            }
            if (bestMix != nullptr) {
                const std::size_t groups = mix.groups.size();
                const std::size_t bestGroups = bestMix->groups.size();
                if (std::tie(motor, raceTime, groups, first.strategy, mix.lapList) >=
                    std::tie(best.motorDistance, best.raceTime, bestGroups, bestFirst->strategy,
                             bestMix->lapList)) {
                    continue;
                }
            }
            best.feasible = true;
            best.raceTime = raceTime;
            best.motorDistance = motor;
            bestMix = &mix;
            bestFirst = &first;
        }
    }
    if (best.feasible) {
        best.first = LapOf(*bestFirst);
        for (const LapGroup& group : bestMix->groups) {
            best.flying.push_back({group.count, LapOf(group.point)});
        }
    }
    return best;
}

double TimeLimit(int laps, int lapLimit, double minAverageKmh) {
    return minAverageKmh > 0.0 ? laps * static_cast<double>(lapLimit) / (minAverageKmh / 3.6)
                               : std::numeric_limits<double>::infinity();
}

void ExpectPlan(const RacePlan& plan, const Expected& expected, const RaceRequest& request,
                int lapLimit) {
    EXPECT_FALSE(plan.cancelled);
    EXPECT_EQ(plan.laps, request.laps);
    EXPECT_EQ(plan.raceDistance, request.laps * static_cast<double>(lapLimit));
    EXPECT_EQ(plan.timeLimit, TimeLimit(request.laps, lapLimit, request.minAverageKmh));
    ASSERT_EQ(plan.feasible, expected.feasible);
    if (!expected.feasible) {
        return;
    }
    EXPECT_EQ(plan.firstLap, expected.first);
    EXPECT_EQ(plan.flyingLaps, expected.flying);
    EXPECT_EQ(plan.raceTime, expected.raceTime);
    EXPECT_EQ(plan.motorDistance, expected.motorDistance);
    double fuel = expected.first.fuel;
    for (const RaceLapGroup& group : expected.flying) {
        for (int lap = 0; lap < group.count; ++lap) {
            fuel += group.lap.fuel;
        }
    }
    EXPECT_EQ(plan.fuel, fuel);
    EXPECT_EQ(plan.fuelPerKm, fuel / (plan.raceDistance / 1000.0));
    EXPECT_EQ(plan.raceAverageKmh,
              plan.raceDistance / static_cast<double>(expected.raceTime) * 3.6);
}

FrontPoint Point(int lapTime, std::int32_t motorDistance, Strategy strategy) {
    return {lapTime, motorDistance, strategy, 0.0, motorDistance / 1000.0};
}

// ---- From the fronts, against every mix of their points ----------------------------------------

// Hand-made fronts with ties everywhere: equal totals at different race times, equal totals
// and race times from different strategies and mixes (the flying front's first four points lie
// on one line), a plan exactly on the time limit.
TEST(RacePlanFromFronts, AgreesWithEveryMixOfPoints) {
    TradeOffFront first;
    first.points = {
        Point(10, 100, Strategy::Metres(50, 60, 110)), Point(11, 90, Strategy::Metres(40, 60, 110)),
        Point(12, 80, Strategy::Metres(30, 60, 110)), Point(14, 60, Strategy::Metres(60, 60, 60))};
    TradeOffFront flying;
    flying.points = {
        Point(8, 70, Strategy::Metres(70, 70, 70)), Point(9, 60, Strategy::Metres(20, 30, 70)),
        Point(10, 50, Strategy::Metres(10, 30, 70)), Point(11, 40, Strategy::Metres(40, 40, 40)),
        Point(13, 30, Strategy::Metres(0, 0, 30))};
    const int lapLimit = 100;
    for (const int laps : {1, 2, 3, 6}) {
        for (const double minAverageKmh : {0.0, 20.0, 30.0, 32.0, 33.0, 36.0, 40.0, 45.0}) {
            SCOPED_TRACE(std::to_string(laps) + " laps at " + std::to_string(minAverageKmh));
            const RaceRequest request{laps, minAverageKmh, 15.0, Car{}};
            const RacePlan plan = PlanRace(first, flying, lapLimit, request);
            ExpectPlan(plan,
                       BestPlan(first.points, flying.points, laps,
                                TimeLimit(laps, lapLimit, minAverageKmh)),
                       request, lapLimit);
        }
    }
}

// Small random fronts whose points often line up: every whole race time from one that nothing
// meets to one that binds nothing, through the minimum averages that give them.
TEST(RacePlanFromFronts, AgreesWithEveryMixOnRandomFronts) {
    std::mt19937 random(7);
    const int lapLimit = 100;
    for (int trial = 0; trial < 60; ++trial) {
        std::uniform_int_distribution<int> size(1, 5);
        TradeOffFront first;
        first.points = test::RandomFront(random, size(random), 8, 12, 30);
        TradeOffFront flying;
        flying.points = test::RandomFront(random, size(random), 5, 12, 30);
        for (const int laps : {1, 2, 3, 5}) {
            const int fastest =
                first.points.front().lapTime + (laps - 1) * flying.points.front().lapTime;
            const int slowest =
                first.points.back().lapTime + (laps - 1) * flying.points.back().lapTime;
            std::vector<double> minAverages{0.0};
            for (int raceTime = fastest - 1; raceTime <= slowest + 1; ++raceTime) {
                // Just above the whole second, so that rounding never loses it.
                minAverages.push_back(laps * lapLimit / (raceTime + 1e-9) * 3.6);
            }
            for (const double minAverageKmh : minAverages) {
                SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(laps) +
                             " laps at " + std::to_string(minAverageKmh));
                const RaceRequest request{laps, minAverageKmh, 15.0, Car{}};
                ExpectPlan(PlanRace(first, flying, lapLimit, request),
                           BestPlan(first.points, flying.points, laps,
                                    TimeLimit(laps, lapLimit, minAverageKmh)),
                           request, lapLimit);
            }
        }
    }
}

// 2 laps of 100 m at 34 km/h: 21.18 s. A total of 150 in 20 s and in 21 s: the shorter race
// wins, though its first lap's strategy is the larger one. Then at 36 km/h (20 s) a second way
// to 150 in 20 s: the smaller first-lap strategy wins.
TEST(RacePlanFromFronts, EqualTotalsGoToTheShorterRaceThenTheSmallerStrategies) {
    TradeOffFront first;
    first.points = {Point(9, 100, Strategy::Metres(90, 90, 90)),
                    Point(12, 80, Strategy::Metres(10, 20, 90))};
    TradeOffFront flying;
    flying.points = {Point(9, 70, Strategy::Metres(5, 5, 70)),
                     Point(10, 60, Strategy::Metres(0, 10, 70)),
                     Point(11, 50, Strategy::Metres(0, 20, 70))};
    const RaceRequest request{2, 34.0, 15.0, Car{}};
    RacePlan plan = PlanRace(first, flying, 100, request);
    ASSERT_TRUE(plan.feasible);
    EXPECT_EQ(plan.motorDistance, 150);
    EXPECT_EQ(plan.raceTime, 20);
    EXPECT_EQ(plan.firstLap.strategy, Strategy::Metres(90, 90, 90));
    ASSERT_EQ(plan.flyingLaps.size(), 1U);
    EXPECT_EQ(plan.flyingLaps[0].count, 1);
    EXPECT_EQ(plan.flyingLaps[0].lap.strategy, Strategy::Metres(0, 20, 70));

    first.points.insert(first.points.begin() + 1, Point(10, 90, Strategy::Metres(20, 20, 90)));
    plan = PlanRace(first, flying, 100, {2, 36.0, 15.0, Car{}});
    ASSERT_TRUE(plan.feasible);
    EXPECT_EQ(plan.motorDistance, 150);
    EXPECT_EQ(plan.raceTime, 20);
    EXPECT_EQ(plan.firstLap.strategy, Strategy::Metres(20, 20, 90));
    ASSERT_EQ(plan.flyingLaps.size(), 1U);
    EXPECT_EQ(plan.flyingLaps[0].lap.strategy, Strategy::Metres(0, 10, 70));
}

TEST(RacePlanFromFronts, NoPlanWithinTheLimitIsInfeasible) {
    TradeOffFront first;
    first.points = {Point(10, 100, Strategy::Metres(100, 100, 100))};
    TradeOffFront flying;
    flying.points = {Point(10, 100, Strategy::Metres(100, 100, 100))};
    // 3 laps of 100 m at 40 km/h: 27 s, but the fastest race takes 30 s.
    const RacePlan plan = PlanRace(first, flying, 100, {3, 40.0, 15.0, Car{}});
    EXPECT_FALSE(plan.feasible);
    EXPECT_FALSE(plan.cancelled);
    EXPECT_EQ(plan.laps, 3);
    EXPECT_EQ(plan.raceDistance, 300.0);
    EXPECT_EQ(plan.timeLimit, 27.0);
    EXPECT_TRUE(PlanRace(first, flying, 100, {3, 36.0, 15.0, Car{}}).feasible);
    // An empty front has no plan at all; a race of one lap needs no flying lap.
    EXPECT_FALSE(PlanRace(first, TradeOffFront{}, 100, {2, 0.0, 15.0, Car{}}).feasible);
    EXPECT_TRUE(PlanRace(first, TradeOffFront{}, 100, {1, 36.0, 15.0, Car{}}).feasible);
    EXPECT_FALSE(PlanRace(TradeOffFront{}, flying, 100, {2, 0.0, 15.0, Car{}}).feasible);
}

TEST(RacePlanFromFronts, CancelledFrontCancelsThePlan) {
    TradeOffFront first;
    first.points = {Point(10, 100, Strategy::Metres(100, 100, 100))};
    TradeOffFront cancelled = first;
    cancelled.cancelled = true;
    EXPECT_TRUE(PlanRace(first, cancelled, 100, {2, 0.0, 15.0, Car{}}).cancelled);
    EXPECT_TRUE(PlanRace(cancelled, first, 100, {2, 0.0, 15.0, Car{}}).cancelled);
    EXPECT_FALSE(PlanRace(first, cancelled, 100, {1, 0.0, 15.0, Car{}}).cancelled);
}

// The competition's race on the default circuit: six laps at 25 km/h, 15 km/h once reached. The
// limit binds no flying lap, so all five take the least engine of any flying lap.
TEST(RacePlanOfTheDefaultCircuit, IsTheCompetitionsRace) {
    auto state = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR", *state));
    RaceRequest request;
    request.objective = Objective::Figure;
    const RacePlan plan = PlanRace(*state, SliderMaximum(*state), request);
    ASSERT_TRUE(plan.feasible);
    EXPECT_EQ(plan.firstLap.strategy, Strategy::Metres(83, 629, 1440));
    ASSERT_EQ(plan.flyingLaps.size(), 1U);
    EXPECT_EQ(plan.flyingLaps[0].count, 5);
    EXPECT_EQ(plan.flyingLaps[0].lap.strategy, Strategy::Metres(79, 696, 1451));
    EXPECT_EQ(plan.motorDistance, 5064);
    EXPECT_EQ(plan.raceTime, 2270);
    EXPECT_EQ(plan.fuelPerKm, plan.fuel / 19.728);
}

// ---- From the track, against every strategy of a small circuit ---------------------------------

// Per pair (lap time, motor distance) of a finishing lap that keeps the plan rules, the lap that
// shows it: the highest average, then the smallest strategy. Every pair, not only the front's.
std::vector<FrontPoint> EveryPair(const ModGlobal& track, int firstLapBox, int lapLimit,
                                  double minSpeedKmh) {
    std::map<std::pair<int, std::int32_t>, FrontPoint> pairs;
    auto state = std::make_unique<ModGlobal>(track);
    test::ForEveryAdmissibleStrategy(
        *state, firstLapBox, lapLimit, Car{}, [&](Strategy strategy, LapRun run) {
            if (minSpeedKmh > 0 && !test::KeepsMinSpeed(*state, run.steps, minSpeedKmh)) {
                return;
            }
            const std::pair key(run.steps - 1, static_cast<std::int32_t>(state->MotorDistance));
            const double average = state->AverageSpeed * 3.6;
            const auto known = pairs.find(key);
            if (known == pairs.end() || average > known->second.averageSpeedKmh) {
                pairs[key] = {key.first, key.second, strategy, average, LapFigures(*state).fuel};
            }
        });
    std::vector<FrontPoint> laps;
    laps.reserve(pairs.size());
    for (const auto& [key, shown] : pairs) {
        laps.push_back(shown);
    }
    return laps;
}

// The pairs no other pair matches or beats in both lap time and motor distance: a race never
// gains by a lap that another lap beats (LapMixer's tests try such laps as well).
std::vector<FrontPoint> Unbeaten(const std::vector<FrontPoint>& pairs) {
    std::vector<FrontPoint> unbeaten;
    for (const FrontPoint& pair : pairs) { // by lap time, then motor distance
        if (unbeaten.empty() || pair.motorDistance < unbeaten.back().motorDistance) {
            unbeaten.push_back(pair);
        }
    }
    return unbeaten;
}

struct TrackCase {
    std::string name;
    Circuit circuit;
    double minSpeedKmh;
};

std::string CaseName(const ::testing::TestParamInfo<TrackCase>& info) {
    return info.param.name;
}
void PrintTo(const TrackCase& c, std::ostream* out) {
    *out << c.name;
}

bool ByTime(const FrontPoint& a, const FrontPoint& b) {
    return a.lapTime < b.lapTime;
}

class RacePlanFromTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(RacePlanFromTrack, AgreesWithEveryMixOfStrategies) {
    const TrackCase& c = GetParam();
    const auto track = Make(c.circuit);
    const int lapLimit = SliderMaximum(*track);
    const std::vector<FrontPoint> firstLaps =
        Unbeaten(EveryPair(*track, 1, lapLimit, c.minSpeedKmh));
    const std::vector<FrontPoint> flyingLaps =
        Unbeaten(EveryPair(*track, 0, lapLimit, c.minSpeedKmh));
    ASSERT_FALSE(firstLaps.empty());
    ASSERT_FALSE(flyingLaps.empty());

    for (const int laps : {1, 2, 6}) {
        // Race times from the fastest race's to that of the least motor distance without a
        // limit, and one second short of the fastest: limits that bind, one that nothing meets.
        const Expected unlimited = BestPlan(firstLaps, flyingLaps, laps, TimeLimit(laps, 1, 0.0));
        const std::int64_t fastest =
            std::min_element(firstLaps.begin(), firstLaps.end(), ByTime)->lapTime +
            std::int64_t{laps - 1} *
                std::min_element(flyingLaps.begin(), flyingLaps.end(), ByTime)->lapTime;
        std::vector<double> minAverages{0.0};
        for (const std::int64_t raceTime :
             {fastest - 1, fastest, fastest + 1, (fastest + unlimited.raceTime) / 2,
              unlimited.raceTime - 1, unlimited.raceTime}) {
            minAverages.push_back(laps * static_cast<double>(lapLimit) /
                                  static_cast<double>(raceTime) * 3.6);
        }
        for (const double minAverageKmh : minAverages) {
            SCOPED_TRACE(std::to_string(laps) + " laps at " + std::to_string(minAverageKmh));
            const RaceRequest request{laps, minAverageKmh, c.minSpeedKmh, Car{}, Objective::Figure};
            ExpectPlan(
                PlanRace(*track, lapLimit, request),
                BestPlan(firstLaps, flyingLaps, laps, TimeLimit(laps, lapLimit, minAverageKmh)),
                request, lapLimit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallCircuits, RacePlanFromTrack,
                         ::testing::Values(TrackCase{"Climb", Circuit::Climb, 15.0},
                                           TrackCase{"ClimbNoMinimumSpeed", Circuit::Climb, 0.0},
                                           TrackCase{"Level", Circuit::Level, 15.0}),
                         CaseName);

} // namespace
} // namespace korlan
