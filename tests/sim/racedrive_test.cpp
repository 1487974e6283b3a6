#include "driveplan.h"
#include "lapenergy.h"
#include "lapstart.h"
#include "laptrace.h"
#include "modglobal.h"
#include "racedrive.h"
#include "raceplan.h"
#include "smallcircuits.h"
#include "tradeoff.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace korlan {
namespace {

using test::Make;
using test::SliderMaximum;
using Circuit = test::SmallCircuit;

// A car whose engine start costs as much fuel as 30 seconds of engine: plans with fewer starts
// pay.
Car DearStarts() {
    Car car;
    car.engineStartEnergyJ = 30.0 * car.enginePowerW / car.engineEfficiency;
    return car;
}

RaceRequest Race(int laps, double minAverageKmh, const Car& car,
                 Objective objective = Objective::Burned) {
    return {laps, minAverageKmh, 15.0, car, objective};
}

auto Rank(const RacePlan& plan) {
    return std::tuple(!plan.feasible, plan.fuelBurned, plan.engineStarts, plan.motorDistance,
                      plan.raceTime);
}

// ---- The race as one drive, driven again lap by lap from its traces ---------------------------

struct DriveCase {
    std::string name;
    Circuit circuit;
    RaceRequest request;
};

class RaceAsOneDrive : public testing::TestWithParam<DriveCase> {};

// Each lap starts at the speed of the last step of the lap before, with the engine as it ran
// there; the laps' figures and the race's totals are counts over the laps' own traces; and the
// race burns no more than today's plan of the engine-on distance driven as one race.
TEST_P(RaceAsOneDrive, TotalsAreThoseOfTheDriveAndNeverWorseThanTodaysPlan) {
    const DriveCase& c = GetParam();
    const std::unique_ptr<ModGlobal> track = Make(c.circuit);
    const int limit = SliderMaximum(*track);
    const Car& car = c.request.car;
    const RacePlan plan = PlanRace(*track, limit, c.request);
    ASSERT_TRUE(plan.feasible);

    LapStart start{car.firstLapStartSpeed, false};
    std::int64_t time = 0;
    std::int64_t motor = 0;
    std::int64_t seconds = 0;
    std::int64_t starts = 0;
    const std::vector<RaceLap> laps = LapsOf(plan);
    ASSERT_EQ(static_cast<int>(laps.size()), c.request.laps);
    for (std::size_t i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE("lap " + std::to_string(i + 1));
        const RaceLap& lap = laps[i];
        const LapTrace trace = TraceLap(*track, lap.strategy, i == 0 ? 1 : 0, limit,
                                        i == 0 ? car : FlyingAt(car, start.speed));
        ASSERT_GE(trace.run.distance, limit);
        int lapSeconds = 0;
        int lapStarts = 0;
        bool wasOn = start.engineOn;
        for (std::size_t n = 1; n < trace.steps.size(); ++n) {
            lapSeconds += trace.steps[n].engineOn ? 1 : 0;
            lapStarts += trace.steps[n].engineOn && !wasOn ? 1 : 0;
            wasOn = trace.steps[n].engineOn;
        }
        EXPECT_EQ(lap.startSpeed, start.speed);
        EXPECT_EQ(lap.endSpeed, trace.steps.back().speed);
        EXPECT_EQ(lap.lapTime, trace.run.steps - 1);
        EXPECT_EQ(lap.engineOnSeconds, lapSeconds);
        EXPECT_EQ(lap.engineStarts, lapStarts);
        EXPECT_EQ(lap.fuelBurned, FuelBurned(car, lapSeconds, lapStarts));
        time += lap.lapTime;
        motor += lap.motorDistance;
        seconds += lapSeconds;
        starts += lapStarts;
        start = {trace.steps.back().speed, wasOn};
    }
    EXPECT_EQ(plan.raceTime, time);
    EXPECT_LE(static_cast<double>(time), plan.timeLimit);
    EXPECT_EQ(plan.motorDistance, motor);
    EXPECT_EQ(plan.engineOnSeconds, seconds);
    EXPECT_EQ(plan.engineStarts, starts);
    EXPECT_EQ(plan.fuelBurned,
              FuelBurned(car, static_cast<double>(seconds), static_cast<int>(starts)));

    RaceRequest figure = c.request;
    figure.objective = Objective::Figure;
    const RacePlan today = PlanRace(*track, limit, figure);
    const RacePlan todayAsOneRace = DriveRace(*track, limit, LapsOf(today), false, c.request);
    EXPECT_LE(Rank(plan), Rank(todayAsOneRace));
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, RaceAsOneDrive,
    testing::Values(DriveCase{"OneLap", Circuit::Climb, Race(1, 20.0, Car{})},
                    DriveCase{"Climb", Circuit::Climb, Race(6, 25.0, Car{})},
                    DriveCase{"LongClimbBinding", Circuit::LongClimb, Race(4, 30.0, Car{})},
                    DriveCase{"ValleyDearStarts", Circuit::Valley, Race(5, 20.0, DearStarts())},
                    DriveCase{"LevelDearStarts", Circuit::Level, Race(3, 28.0, DearStarts())}),
    [](const testing::TestParamInfo<DriveCase>& info) { return info.param.name; });

// ---- Exact: against every sequence of the fronts' laps ----------------------------------------

// The best of every sequence of laps, the first from `first`, each other from `flying`, any of
// them the lap with the engine on all the way, each driven end to end.
RacePlan EverySequence(const ModGlobal& track, int limit, const TradeOffFront& first,
                       const TradeOffFront& flying, const RaceRequest& request) {
    RacePlan best;
    std::vector<RaceLap> laps(static_cast<std::size_t>(request.laps));
    const std::function<void(std::size_t)> choose = [&](std::size_t lap) {
        if (lap == laps.size()) {
            const RacePlan drive = DriveRace(track, limit, laps, false, request);
            if (Rank(drive) < Rank(best)) {
                best = drive;
            }
            return;
        }
        // The lap with the engine on all the way joins the search's laps as it joins these.
        std::vector<Strategy> strategies{Strategy::Metres(limit, limit, limit)};
        for (const FrontPoint& point : (lap == 0 ? first : flying).points) {
            strategies.push_back(point.strategy);
        }
        for (const Strategy& strategy : strategies) {
            laps[lap] = {strategy, 0, strategy.MotorDistance(), 0.0};
            choose(lap + 1);
        }
    };
    choose(0);
    return best;
}

struct ExactCase {
    std::string name;
    Circuit circuit;
    Car car;
};

class RaceAsOneDriveExact : public testing::TestWithParam<ExactCase> {};

// Without a grid (each crossing speed its own cell) the drive's programme finds the best of every
// sequence of the fronts' laps, with and without a time limit that binds, starts cheap or dear.
TEST_P(RaceAsOneDriveExact, FindsTheBestOfEverySequenceOfLaps) {
    const ExactCase& c = GetParam();
    const std::unique_ptr<ModGlobal> track = Make(c.circuit);
    const int limit = SliderMaximum(*track);
    const TradeOffFront first = ComputeFront(*track, limit, {1, 15.0, c.car});
    const TradeOffFront flying = ComputeFront(*track, limit, {0, 15.0, c.car});
    for (const int laps : {2, 3}) {
        const RacePlan unlimited =
            EverySequence(*track, limit, first, flying, Race(laps, 0.0, c.car));
        // Limits from none to one that only the fastest races keep (none at all when no
        // sequence of these laps keeps the rules from the crossings it makes).
        for (const double share : unlimited.feasible ? std::vector<double>{0.0, 1.0, 0.97, 0.9}
                                                     : std::vector<double>{0.0}) {
            const double seconds = static_cast<double>(unlimited.raceTime) * share - 0.5;
            const double minAverageKmh = share == 0.0 ? 0.0 : laps * limit / seconds * 3.6;
            SCOPED_TRACE(std::to_string(laps) + " laps at " + std::to_string(minAverageKmh));
            const RaceRequest request = Race(laps, minAverageKmh, c.car);
            const RacePlan today =
                PlanRace(first, flying, limit, Race(laps, minAverageKmh, c.car, Objective::Figure));
            const RacePlan plan =
                PlanDrive(*track, limit, first, {flying}, false, request, today, 0.0);
            EXPECT_EQ(Rank(plan), Rank(EverySequence(*track, limit, first, flying, request)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, RaceAsOneDriveExact,
    testing::Values(ExactCase{"Climb", Circuit::Climb, Car{}},
                    ExactCase{"LongClimb", Circuit::LongClimb, Car{}},
                    ExactCase{"RollingClimbDearStarts", Circuit::RollingClimb, DearStarts()},
                    ExactCase{"ValleyDearStarts", Circuit::Valley, DearStarts()}),
    [](const testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

} // namespace
} // namespace korlan
