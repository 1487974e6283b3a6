#include "exhaustive.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "optimiser.h"
#include "smallcircuits.h"
#include "tracktables.h"
#include "tradeoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korlan {

// Found by the tests' messages through argument-dependent lookup.
void PrintTo(const FrontPoint& point, std::ostream* out) {
    *out << "{T " << point.lapTime << ", M " << point.motorDistance << ", ["
         << point.strategy.deactivation1 << ", " << point.strategy.activation2 << ", "
         << point.strategy.deactivation2 << "], " << point.averageSpeedKmh << " km/h, "
         << point.fuel << "}";
}

namespace {

using test::Make;
using test::SliderMaximum;
using Circuit = test::SmallCircuit;

// ---- The exhaustive fronts -------------------------------------------------------------------

// What ranks two laps of the same lap time: the objective's value, for the fuel burned then fewer
// starts, then the motor distance; then the higher average.
bool Better(const FrontPoint& a, const FrontPoint& b, Objective objective) {
    if (objective == Objective::Burned) {
        if (a.burn.fuelBurned != b.burn.fuelBurned) {
            return a.burn.fuelBurned < b.burn.fuelBurned;
        }
        if (a.burn.engineStarts != b.burn.engineStarts) {
            return a.burn.engineStarts < b.burn.engineStarts;
        }
    }
    if (a.motorDistance != b.motorDistance) {
        return a.motorDistance < b.motorDistance;
    }
    return a.averageSpeedKmh > b.averageSpeedKmh;
}

double ValueOf(const FrontPoint& point, Objective objective) {
    return objective == Objective::Burned ? point.burn.fuelBurned : point.motorDistance;
}

// For each minimum speed, the front over every integer strategy: per lap time the best lap as
// Better ranks them, ties to (strategies come in increasing order and only a strictly better one
// replaces) the smallest strategy; then the lap times whose best has a lower value than that of
// every faster lap.
std::vector<std::vector<FrontPoint>> ExhaustiveFronts(const ModGlobal& track, int firstLapBox,
                                                      int lapLimit, const Car& car,
                                                      Objective objective,
                                                      const std::vector<double>& minSpeeds) {
    std::vector<std::map<int, FrontPoint>> best(minSpeeds.size());
    auto state = std::make_unique<ModGlobal>(track);
    test::ForEveryAdmissibleStrategy(
        *state, firstLapBox, lapLimit, car, [&](Strategy strategy, LapRun run) {
            const int lapTime = run.steps - 1;
            const FrontPoint point{
                lapTime,
                state->MotorDistance,
                strategy,
                state->AverageSpeed * 3.6,
                LapFigures(*state, car).fuel,
                {},
                LapEnergyOf(TraceLap(*state, strategy, firstLapBox, lapLimit, car), car)};
            for (std::size_t i = 0; i < minSpeeds.size(); ++i) {
                if (minSpeeds[i] > 0 && !test::KeepsMinSpeed(*state, run.steps, minSpeeds[i])) {
                    continue;
                }
                const auto known = best[i].find(lapTime);
                if (known == best[i].end() || Better(point, known->second, objective)) {
                    best[i][lapTime] = point;
                }
            }
        });
    std::vector<std::vector<FrontPoint>> fronts(minSpeeds.size());
    for (std::size_t i = 0; i < minSpeeds.size(); ++i) {
        for (const auto& [lapTime, point] : best[i]) {
            if (fronts[i].empty() ||
                ValueOf(point, objective) < ValueOf(fronts[i].back(), objective)) {
                fronts[i].push_back(point);
            }
        }
    }
    return fronts;
}

// The car with starts that cost as much fuel as `seconds` of the engine running.
Car WithStartsWorth(Car car, double seconds) {
    car.engineStartEnergyJ = seconds * car.enginePowerW / car.engineEfficiency;
    return car;
}

// A car unlike the default one in every value, so that each of them has to be passed on.
Car OtherCar() {
    Car car;
    car.name = "Heavier and stronger";
    car.massKg = 95.0;
    car.gravity = 9.80665;
    car.enginePowerW = 260.0;
    car.rollingResistanceN = 5.5;
    car.airDragFactor = 0.021;
    car.engineEfficiency = 0.35;
    car.fuelEnergy = 34200.0;
    car.motorTimeSpeedKmh = 30.0;
    car.firstLapStartSpeed = 0.8;
    car.flyingLapStartSpeed = 8.0;
    car.engineStartSpeedKmh = 17.0;
    return car;
}

// ---- ComputeFront against the exhaustive fronts ----------------------------------------------

struct FrontCase {
    std::string name;
    Circuit circuit;
    int firstLapBox;
    int lapLimit = -1; // -1: the slider maximum of the circuit
    Car car = Car{};
    Objective objective = Objective::Burned;
};

std::string CaseName(const ::testing::TestParamInfo<FrontCase>& info) {
    return info.param.name;
}
void PrintTo(const FrontCase& c, std::ostream* out) {
    *out << c.name;
}

// A minimum speed equal to the flying start's speed: the start itself reaches it.
const double FlyingStartKmh = 9.16 * 3.6;

// Minimum speeds, km/h: none; the usual 15; one just above a first lap's start speed; one
// between the flying start's speed and the speed after a first step without the engine
// (32.98 and 32.73 km/h); the flying start's speed itself.
const std::vector<double> MinSpeeds{0.0, 15.0, 1.0, 32.9, FlyingStartKmh};

class FrontAgreesTest : public ::testing::TestWithParam<FrontCase> {};

TEST_P(FrontAgreesTest, WithTheExhaustiveSearch) {
    const FrontCase& c = GetParam();
    const auto state = Make(c.circuit);
    const int lapLimit = c.lapLimit >= 0 ? c.lapLimit : SliderMaximum(*state);
    const Car& car = c.car;
    const std::vector<std::vector<FrontPoint>> expected =
        ExhaustiveFronts(*state, c.firstLapBox, lapLimit, car, c.objective, MinSpeeds);

    for (std::size_t i = 0; i < MinSpeeds.size(); ++i) {
        for (const int threads : {1, 2}) {
            SCOPED_TRACE("min speed " + std::to_string(MinSpeeds[i]) + ", " +
                         std::to_string(threads) + " thread(s)");
            SearchControl control;
            control.threads = threads;
            const TradeOffFront front = ComputeFront(
                *state, lapLimit, {c.firstLapBox, MinSpeeds[i], car, c.objective}, control);
            EXPECT_FALSE(front.cancelled);
            EXPECT_EQ(front.points, expected[i]);
        }
    }
}

// The engine-on distance's front on every circuit; the fuel burned's with free starts, with
// starts worth 2.5 engine seconds and with starts worth 40 (a second burst seldom pays).
const Objective Figure = Objective::Figure;
const Objective Burned = Objective::Burned;

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, FrontAgreesTest,
    ::testing::Values(
        FrontCase{"LevelFirstLap", Circuit::Level, 1, -1, Car{}, Figure},
        FrontCase{"LevelFlyingLap", Circuit::Level, 0, -1, Car{}, Figure},
        FrontCase{"ClimbFirstLap", Circuit::Climb, 1, -1, Car{}, Figure},
        FrontCase{"ClimbFlyingLap", Circuit::Climb, 0, -1, Car{}, Figure},
        FrontCase{"RollingClimbFirstLap", Circuit::RollingClimb, 1, -1, Car{}, Figure},
        FrontCase{"RollingClimbFlyingLap", Circuit::RollingClimb, 0, -1, Car{}, Figure},
        FrontCase{"LongClimbFlyingLap", Circuit::LongClimb, 0, -1, Car{}, Figure},
        FrontCase{"OtherCarFirstLap", Circuit::RollingClimb, 1, -1, OtherCar(), Figure},
        FrontCase{"OtherCarFlyingLap", Circuit::Climb, 0, -1, OtherCar(), Figure},
        // without the engine: past the step table by one step, and just in it;
        // a standing start must leave under power
        FrontCase{"CrawlToTheTableEnd", Circuit::CrawlToTheTableEnd, 0, -1, test::CrawlingCar(),
                  Figure},
        FrontCase{"CrawlToTheLastStep", Circuit::CrawlToTheLastStep, 0, -1, test::CrawlingCar(),
                  Figure},
        FrontCase{"CrawlFirstLap", Circuit::CrawlToTheLastStep, 1, -1, Car{}, Figure},
        // lap limits short of the lap: none at all, and within the first step
        FrontCase{"LapLimitZero", Circuit::Climb, 0, 0, Car{}, Figure},
        FrontCase{"LapLimitInFirstStep", Circuit::Climb, 0, 7, Car{}, Figure},
        FrontCase{"BurnedLevelFirstLap", Circuit::Level, 1},
        FrontCase{"BurnedClimbFlyingLap", Circuit::Climb, 0},
        FrontCase{"BurnedRollingClimbFirstLap", Circuit::RollingClimb, 1},
        FrontCase{"BurnedLongClimbFlyingLap", Circuit::LongClimb, 0},
        FrontCase{"BurnedValleyFlyingLap", Circuit::Valley, 0},
        FrontCase{"BurnedOtherCarFirstLap", Circuit::RollingClimb, 1, -1, OtherCar()},
        FrontCase{"BurnedCrawlToTheLastStep", Circuit::CrawlToTheLastStep, 0, -1,
                  test::CrawlingCar()},
        FrontCase{"DearStartsClimbFirstLap", Circuit::Climb, 1, -1, WithStartsWorth(Car{}, 2.5)},
        FrontCase{"DearStartsRollingClimbFlyingLap", Circuit::RollingClimb, 0, -1,
                  WithStartsWorth(Car{}, 2.5)},
        FrontCase{"DearerStartsLongClimbFlyingLap", Circuit::LongClimb, 0, -1,
                  WithStartsWorth(Car{}, 40.0)},
        FrontCase{"DearerStartsRollingClimbFirstLap", Circuit::RollingClimb, 1, -1,
                  WithStartsWorth(OtherCar(), 40.0)}),
    CaseName);

// The crawl that ends near the table's last step has its slowest lap there; the other one cannot
// coast home at all. Flying laps at the standing start's speed: a standing start must leave
// under power.
TEST(FrontTest, TheStepTableEndDecidesTheSlowestLap) {
    const auto lastStep = Make(Circuit::CrawlToTheLastStep);
    const TradeOffFront just =
        ComputeFront(*lastStep, SliderMaximum(*lastStep), {0, 0.0, test::CrawlingCar()});
    ASSERT_FALSE(just.points.empty());
    EXPECT_GT(just.points.back().lapTime, StepCount - 1000);
    EXPECT_LE(just.points.back().lapTime, StepCount - 1);
    EXPECT_EQ(just.points.back().motorDistance, 0);

    const auto tableEnd = Make(Circuit::CrawlToTheTableEnd);
    const TradeOffFront past =
        ComputeFront(*tableEnd, SliderMaximum(*tableEnd), {0, 0.0, test::CrawlingCar()});
    ASSERT_FALSE(past.points.empty());
    EXPECT_LT(past.points.back().lapTime, StepCount - 1000);
    EXPECT_GT(past.points.back().motorDistance, 0);
}

// ---- The default circuit ---------------------------------------------------------------------

class DefaultCircuitFront : public ::testing::TestWithParam<std::pair<int, Objective>> {};

// Too many strategies to try them all: each point's lap is run again, and the slowest point
// has the least value of any lap, that of the optimiser's answer without a minimum average.
TEST_P(DefaultCircuitFront, PointsAreTheirLapsAndTheSlowestIsTheOptimisersAnswer) {
    const auto [firstLapBox, objective] = GetParam();
    auto state = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR", *state));
    const int lapLimit = SliderMaximum(*state);
    const TradeOffFront front =
        ComputeFront(*state, lapLimit, {firstLapBox, 15.0, Car{}, objective});
    ASSERT_FALSE(front.cancelled);
    ASSERT_GT(front.points.size(), objective == Objective::Figure ? 50U : 20U);
    for (std::size_t i = 0; i < front.points.size(); ++i) {
        const FrontPoint& point = front.points[i];
        SCOPED_TRACE("point " + std::to_string(i));
        if (i > 0) {
            EXPECT_GT(point.lapTime, front.points[i - 1].lapTime);
            EXPECT_LT(ValueOf(point, objective), ValueOf(front.points[i - 1], objective));
        }
        StoreStrategy(*state, point.strategy);
        const LapRun run = SimulateLap(*state, firstLapBox, lapLimit);
        const LapTrace trace = TraceLap(*state, point.strategy, firstLapBox, lapLimit);
        EXPECT_TRUE(test::ReachedLimit(*state, run, lapLimit));
        EXPECT_TRUE(test::KeepsMinSpeed(*state, run.steps, 15.0));
        EXPECT_TRUE(test::KeepsPlanRules(trace, point.strategy, firstLapBox, Car{}));
        EXPECT_EQ(run.steps - 1, point.lapTime);
        EXPECT_EQ(state->MotorDistance, point.motorDistance);
        EXPECT_EQ(state->AverageSpeed * 3.6, point.averageSpeedKmh);
        EXPECT_EQ(LapFigures(*state).fuel, point.fuel);
        EXPECT_EQ(LapEnergyOf(trace, Car{}), point.burn);
    }
    const OptimiseResult least =
        Optimise(*state, lapLimit, {firstLapBox, 0.0, 15.0, Car{}, objective});
    ASSERT_TRUE(least.feasible);
    // Of the laps of least value the front shows the fastest, the optimiser the one with fewer
    // starts, less motor distance, then the shortest: only the value must agree.
    if (objective == Objective::Figure) {
        EXPECT_EQ(front.points.back().motorDistance, least.motorDistance);
    } else {
        EXPECT_EQ(front.points.back().burn.fuelBurned,
                  FuelBurned(Car{}, least.engineOnSteps, least.engineStarts));
    }
}

INSTANTIATE_TEST_SUITE_P(FirstAndFlying, DefaultCircuitFront,
                         ::testing::Values(std::pair(1, Objective::Figure),
                                           std::pair(0, Objective::Figure),
                                           std::pair(1, Objective::Burned),
                                           std::pair(0, Objective::Burned)));

// ---- Limits and control ----------------------------------------------------------------------

TEST(FrontTest, LapLimitOutsideTheSlidersHasNoPoints) {
    const auto state = Make(Circuit::Climb);
    for (const int lapLimit : {-1, 32768}) {
        const TradeOffFront front = ComputeFront(*state, lapLimit, {0, 0.0, Car{}});
        EXPECT_TRUE(front.points.empty());
        EXPECT_FALSE(front.cancelled);
    }
}

// A flying lap that must keep its start speed once reached: the hills slow every lap down.
TEST(FrontTest, NoFinishingLapMeansNoPoints) {
    const auto state = Make(Circuit::Climb);
    const TradeOffFront front =
        ComputeFront(*state, SliderMaximum(*state), {0, FlyingStartKmh, Car{}});
    EXPECT_FALSE(front.cancelled);
    EXPECT_TRUE(front.points.empty());
}

TEST(FrontTest, CancelledSearchSaysSo) {
    const auto state = Make(Circuit::RollingClimb);
    std::atomic<bool> cancel{false};
    std::vector<double> fractions;
    SearchControl control;
    control.cancel = &cancel;
    control.threads = 1;
    control.progress = [&](double fraction) {
        fractions.push_back(fraction);
        cancel = true;
    };
    const TradeOffFront front =
        ComputeFront(*state, SliderMaximum(*state), {1, 0.0, Car{}}, control);
    EXPECT_TRUE(front.cancelled);
    ASSERT_EQ(fractions.size(), 1U);
    EXPECT_LT(fractions.front(), 0.1);
}

TEST(FrontTest, ProgressRisesToOne) {
    const auto state = Make(Circuit::RollingClimb);
    std::vector<double> fractions;
    SearchControl control;
    control.progress = [&](double fraction) { fractions.push_back(fraction); };
    const TradeOffFront front =
        ComputeFront(*state, SliderMaximum(*state), {0, 15.0, Car{}}, control);
    EXPECT_FALSE(front.points.empty());
    ASSERT_FALSE(fractions.empty());
    for (std::size_t i = 1; i < fractions.size(); ++i) {
        EXPECT_LE(fractions[i - 1], fractions[i]);
    }
    EXPECT_EQ(fractions.back(), 1.0);
}

} // namespace
} // namespace korlan
