#include "circuits.h"
#include "exhaustive.h"
#include "incumbent.h"
#include "lapenergy.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "modglobal.h"
#include "optimiser.h"
#include "planrules.h"
#include "smallcircuits.h"
#include "tailbounds.h"
#include "tracktables.h"
#include "trajectorysearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korlan {
namespace {

using test::Make;
using test::SliderMaximum;
using Circuit = test::SmallCircuit;

// ---- The exhaustive search the optimiser must agree with -------------------------------------

struct Answer {
    bool feasible = false;
    Strategy strategy;
    std::int32_t motorDistance = 0;
    double averageSpeed = 0.0; // m/s: what ranks equal motor distances
    int engineOnSeconds = 0;   // counted over the lap's trace
    int engineStarts = 0;
    int steps = 0;
};

// Whether `a` is the better answer to `request`: the least motor distance for the figure; the
// least fuel burned, then fewer starts, less motor distance and the shorter lap for the fuel
// burned; then the higher average.
bool Better(const Answer& a, const Answer& b, const OptimiseRequest& request) {
    if (request.objective == Objective::Burned) {
        const double fuelA = FuelBurned(request.car, a.engineOnSeconds, a.engineStarts);
        const double fuelB = FuelBurned(request.car, b.engineOnSeconds, b.engineStarts);
        if (fuelA != fuelB) {
            return fuelA < fuelB;
        }
        if (a.engineStarts != b.engineStarts) {
            return a.engineStarts < b.engineStarts;
        }
    }
    if (a.motorDistance != b.motorDistance) {
        return a.motorDistance < b.motorDistance;
    }
    if (request.objective == Objective::Burned && a.steps != b.steps) {
        return a.steps < b.steps;
    }
    return a.averageSpeed > b.averageSpeed;
}

// Every integer strategy, each run by SimulateLap, judged for every request at once (all with
// cars that drive alike: only what a start costs may differ). Strategies come in increasing
// (D1, A2, D2) order and only a strictly better one replaces the answer, so ties keep the
// smallest strategy.
std::vector<Answer> ExhaustiveAnswers(ModGlobal& state, int firstLapBox, int lapLimit,
                                      const std::vector<OptimiseRequest>& requests) {
    std::vector<Answer> answers(requests.size());
    const Car car = requests.empty() ? Car{} : requests.front().car;
    test::ForEveryAdmissibleStrategy(
        state, firstLapBox, lapLimit, car, [&](Strategy strategy, LapRun run) {
            const LapEnergy burn =
                LapEnergyOf(TraceLap(state, strategy, firstLapBox, lapLimit, car), car);
            const Answer answer{true,
                                strategy,
                                state.MotorDistance,
                                state.AverageSpeed,
                                static_cast<int>(burn.engineOnSeconds),
                                burn.engineStarts,
                                run.steps};
            for (std::size_t i = 0; i < requests.size(); ++i) {
                const OptimiseRequest& request = requests[i];
                if (answer.averageSpeed * 3.6 < request.minAverageKmh ||
                    (request.minSpeedKmh > 0 &&
                     !test::KeepsMinSpeed(state, run.steps, request.minSpeedKmh))) {
                    continue;
                }
                if (!answers[i].feasible || Better(answer, answers[i], request)) {
                    answers[i] = answer;
                }
            }
        });
    return answers;
}

// The search without any tail bound, the single bursts first, then every cut-off in order: the
// optimiser's answer as it was before the bounds cut whole families of runs.
Answer PlainSearch(const ModGlobal& track, int lapLimit, const OptimiseRequest& request) {
    const LapStepper stepper(track, request.firstLapBox, lapLimit,
                             {request.minAverageKmh, request.minSpeedKmh}, request.car);
    const TailBounds none;
    Incumbent incumbent(CostOrder(request.objective, request.car));
    const PlanRules rules = PlanRules::For(request.firstLapBox, request.car, request.minSpeedKmh);
    TrajectorySearch search(stepper, rules, none, incumbent, nullptr);
    const std::vector<FirstCutOff> cutOffs = FirstCutOffs(stepper, rules);
    for (const FirstCutOff& cutOff : cutOffs) {
        search.Run(cutOff, false);
    }
    for (const FirstCutOff& cutOff : cutOffs) {
        search.Run(cutOff, true);
    }
    const std::optional<Candidate> best = incumbent.Best();
    if (!best) {
        return {};
    }
    return {true,          best->strategy,      static_cast<std::int32_t>(best->motorDistance),
            best->average, best->engineOnSteps, best->engineStarts,
            best->lapSteps};
}

std::uint64_t StrategyCount(std::uint64_t lapLimit) {
    return (lapLimit + 3) * (lapLimit + 2) * (lapLimit + 1) / 6;
}

// ---- Optimiser against the exhaustive search -------------------------------------------------

struct SearchCase {
    std::string name;
    Circuit circuit;
    int firstLapBox;
    int lapLimit; // -1: the slider maximum of the circuit
    Car car = Car{};
};

std::string CaseName(const ::testing::TestParamInfo<SearchCase>& info) {
    return info.param.name;
}
void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

// The default car with another engine start speed.
Car CarStartingAt(double engineStartSpeedKmh) {
    Car car;
    car.engineStartSpeedKmh = engineStartSpeedKmh;
    return car;
}

// A minimum speed equal to the flying start's speed: the start itself reaches it.
const double FlyingStartKmh = 9.16 * 3.6;

// The car with starts that cost as much fuel as `seconds` of the engine running.
Car WithStartsWorth(Car car, double seconds) {
    car.engineStartEnergyJ = seconds * car.enginePowerW / car.engineEfficiency;
    return car;
}

// Minimum average and minimum speed, km/h: none; averages that bind (32.5 and 38 km/h, where
// the best laps coast a long way) and one that no lap reaches; minimum speeds alone, one just
// above a first lap's start speed, one between the flying start's speed and the speed after a
// first step without the engine (32.98 and 32.73 km/h), and the flying start's speed itself;
// and both conditions at once. Each for the engine-on distance, and for the fuel burned with
// free starts, with starts worth 2.5 engine seconds (dear against a second's kick) and with
// starts worth 40 (dearer than most second bursts save).
std::vector<OptimiseRequest> Requests(int firstLapBox, const Car& car) {
    std::vector<OptimiseRequest> requests;
    const std::vector<std::pair<Objective, Car>> objectives{
        {Objective::Figure, car},
        {Objective::Burned, car},
        {Objective::Burned, WithStartsWorth(car, 2.5)},
        {Objective::Burned, WithStartsWorth(car, 40.0)}};
    for (const auto& [objective, startingCar] : objectives) {
        for (const double average : {0.0, 30.0, 32.5, 38.0, 45.0}) {
            requests.push_back({firstLapBox, average, 0.0, startingCar, objective});
        }
        for (const double speed : {1.0, 20.0, 32.9, FlyingStartKmh}) {
            requests.push_back({firstLapBox, 0.0, speed, startingCar, objective});
        }
        requests.push_back({firstLapBox, 30.0, 20.0, startingCar, objective});
    }
    return requests;
}

std::string RequestName(const OptimiseRequest& request) {
    return std::string(request.objective == Objective::Figure ? "engine-on distance"
                                                              : "fuel burned") +
           ", start " + std::to_string(request.car.engineStartEnergyJ) + " J, min average " +
           std::to_string(request.minAverageKmh) + ", min speed " +
           std::to_string(request.minSpeedKmh);
}

class OptimiserAgreesTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(OptimiserAgreesTest, WithTheExhaustiveSearch) {
    const SearchCase& c = GetParam();
    const auto state = Make(c.circuit);
    const int lapLimit = c.lapLimit >= 0 ? c.lapLimit : SliderMaximum(*state);
    const std::vector<OptimiseRequest> requests = Requests(c.firstLapBox, c.car);
    ModGlobal scratch = *state;
    const std::vector<Answer> expected =
        ExhaustiveAnswers(scratch, c.firstLapBox, lapLimit, requests);

    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(RequestName(requests[i]));
        const Answer plain = PlainSearch(*state, lapLimit, requests[i]);
        ASSERT_EQ(plain.feasible, expected[i].feasible) << "plain search";
        if (plain.feasible) {
            EXPECT_EQ(plain.strategy, expected[i].strategy) << "plain search";
            EXPECT_EQ(plain.averageSpeed, expected[i].averageSpeed) << "plain search";
        }
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(std::to_string(threads) + " thread(s)");
            SearchControl control;
            control.threads = threads;
            const OptimiseResult result = Optimise(*state, lapLimit, requests[i], control);
            const Answer& want = expected[i];
            ASSERT_EQ(result.feasible, want.feasible);
            EXPECT_FALSE(result.cancelled);
            EXPECT_EQ(result.strategiesCovered, StrategyCount(lapLimit));
            if (want.feasible) {
                EXPECT_EQ(result.strategy, want.strategy);
                EXPECT_EQ(result.motorDistance, want.motorDistance);
                EXPECT_EQ(result.averageSpeedKmh, want.averageSpeed * 3.6);
                EXPECT_EQ(result.engineOnSteps, want.engineOnSeconds);
                EXPECT_EQ(result.engineStarts, want.engineStarts);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, OptimiserAgreesTest,
    ::testing::Values(
        SearchCase{"LevelFlyingLap", Circuit::Level, 0, -1},
        SearchCase{"ClimbFirstLap", Circuit::Climb, 1, -1},
        SearchCase{"ClimbFlyingLap", Circuit::Climb, 0, -1},
        SearchCase{"RollingClimbFirstLap", Circuit::RollingClimb, 1, -1},
        SearchCase{"RollingClimbFlyingLap", Circuit::RollingClimb, 0, -1},
        SearchCase{"ValleyFirstLap", Circuit::Valley, 1, -1},
        SearchCase{"ValleyFlyingLap", Circuit::Valley, 0, -1},
        SearchCase{"SteepRampFirstLap", Circuit::SteepRamp, 1, -1},
        SearchCase{"DownhillFinishFlyingLap", Circuit::DownhillFinish, 0, -1},
        // without the engine: past the step table by one step, and just in it;
        // a standing start must leave under power
        SearchCase{"CrawlToTheTableEnd", Circuit::CrawlToTheTableEnd, 0, -1, test::CrawlingCar()},
        SearchCase{"CrawlToTheLastStep", Circuit::CrawlToTheLastStep, 0, -1, test::CrawlingCar()},
        SearchCase{"CrawlFirstLap", Circuit::CrawlToTheLastStep, 1, -1},
        // lap limits short of the lap: none at all, and within the first step
        SearchCase{"LapLimitZero", Circuit::Climb, 0, 0},
        SearchCase{"LapLimitInFirstStep", Circuit::Climb, 0, 7},
        // engine starts at any speed, and only well above the default's 12 km/h
        SearchCase{"StartAtAnySpeedFirstLap", Circuit::RollingClimb, 1, -1, CarStartingAt(0.0)},
        SearchCase{"StartAtAnySpeedFlyingLap", Circuit::Valley, 0, -1, CarStartingAt(0.0)},
        SearchCase{"StartAt25FirstLap", Circuit::Climb, 1, -1, CarStartingAt(25.0)},
        SearchCase{"StartAt25FlyingLap", Circuit::LongClimb, 0, -1, CarStartingAt(25.0)}),
    CaseName);

// ---- Longer circuits: the optimiser against the plain search ----------------------------------

enum class Longer { Castellet, HalfCastellet, LongValley, RollingHills };

struct LongerCase {
    std::string name;
    Longer circuit;
    int firstLapBox;
};

void PrintTo(const LongerCase& c, std::ostream* out) {
    *out << c.name;
}

std::unique_ptr<ModGlobal> MakeLonger(Longer circuit) {
    const std::filesystem::path castellet =
        std::filesystem::path(KORLAN_SOURCE_DIR) / "data" / "CASTEL99.CIR";
    switch (circuit) {
    case Longer::Castellet:
        return test::ScaledCircuit(castellet, 1.0);
    case Longer::HalfCastellet:
        return test::ScaledCircuit(castellet, 0.5);
    case Longer::LongValley:
        return test::ProfileCircuit(1200.0, [](double x) { return 0.03 * std::abs(x - 600.0); });
    case Longer::RollingHills:
        return test::ProfileCircuit(
            1600.0, [](double x) { return 6.0 * std::sin(2.0 * std::numbers::pi * x / 400.0); });
    }
    return nullptr;
}

class OptimiserAgreesOnLongerLapsTest : public ::testing::TestWithParam<LongerCase> {};

// Where every strategy is too many to try, the plain search (proven against the exhaustive one
// above) is the reference: kicks of the engine after long coasts, minimum speeds and averages
// that decide, on the default circuit and others.
TEST_P(OptimiserAgreesOnLongerLapsTest, WithThePlainSearch) {
    const LongerCase& c = GetParam();
    const auto state = MakeLonger(c.circuit);
    ASSERT_NE(state, nullptr);
    const int lapLimit = SliderMaximum(*state);
    for (const auto& [average, speed] : std::vector<std::pair<double, double>>{
             {25.0, 0.0}, {25.0, 15.0}, {0.0, 0.0}, {32.5, 0.0}, {0.0, 20.0}, {38.0, 15.0}}) {
        for (const auto& [objective, car] : std::vector<std::pair<Objective, Car>>{
                 {Objective::Figure, Car{}},
                 {Objective::Burned, Car{}},
                 {Objective::Burned, WithStartsWorth(Car{}, 2.5)}}) {
            const OptimiseRequest request{c.firstLapBox, average, speed, car, objective};
            SCOPED_TRACE(RequestName(request));
            const Answer want = PlainSearch(*state, lapLimit, request);
            const OptimiseResult result = Optimise(*state, lapLimit, request);
            ASSERT_EQ(result.feasible, want.feasible);
            EXPECT_FALSE(result.cancelled);
            if (want.feasible) {
                EXPECT_EQ(result.strategy, want.strategy);
                EXPECT_EQ(result.motorDistance, want.motorDistance);
                EXPECT_EQ(result.averageSpeedKmh, want.averageSpeed * 3.6);
                EXPECT_EQ(result.engineOnSteps, want.engineOnSeconds);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LongerCircuits, OptimiserAgreesOnLongerLapsTest,
    ::testing::Values(LongerCase{"CastelletFirstLap", Longer::Castellet, 1},
                      LongerCase{"CastelletFlyingLap", Longer::Castellet, 0},
                      LongerCase{"HalfCastelletFirstLap", Longer::HalfCastellet, 1},
                      LongerCase{"LongValleyFlyingLap", Longer::LongValley, 0},
                      LongerCase{"RollingHillsFirstLap", Longer::RollingHills, 1}),
    [](const ::testing::TestParamInfo<LongerCase>& info) { return info.param.name; });

// The crawls mean something only while coasting ends where their names say.
TEST(OptimiserFixtureTest, CrawlsEndAroundTheLastStep) {
    const auto tableEnd = Make(Circuit::CrawlToTheTableEnd);
    const LapRun past = SimulateLap(*tableEnd, 1, SliderMaximum(*tableEnd));
    EXPECT_TRUE(past.stepLimitReached);
    EXPECT_FALSE(past.stalled);

    const auto lastStep = Make(Circuit::CrawlToTheLastStep);
    const LapRun just = SimulateLap(*lastStep, 1, SliderMaximum(*lastStep));
    EXPECT_GT(just.steps, StepCount - 1000);
    EXPECT_LE(just.steps, StepCount);
    EXPECT_FALSE(just.stepLimitReached);
    EXPECT_GE(just.distance, SliderMaximum(*lastStep));
}

// ---- Limits and control ----------------------------------------------------------------------

TEST(OptimiserTest, NegativeLapLimitHasNoStrategy) {
    const auto state = Make(Circuit::Climb);
    const OptimiseResult result = Optimise(*state, -1, {0, 0.0, 0.0, Car{}});
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.strategiesCovered, 0U);
}

// The answer's own average as the minimum: its lap still counts, so nothing changes.
TEST(OptimiserTest, AverageEqualToTheMinimumCounts) {
    const auto state = Make(Circuit::Climb);
    const int lapLimit = SliderMaximum(*state);
    const OptimiseResult first = Optimise(*state, lapLimit, {0, 30.0, 0.0, Car{}});
    ASSERT_TRUE(first.feasible);
    const OptimiseResult again = Optimise(*state, lapLimit, {0, first.averageSpeedKmh, 0.0, Car{}});
    ASSERT_TRUE(again.feasible);
    EXPECT_EQ(again.strategy, first.strategy);
}

// Cancelled as soon as the search first reports: it stops there and proves nothing.
TEST(OptimiserTest, CancelledSearchStopsAndCoversNothing) {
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
    const OptimiseResult result =
        Optimise(*state, SliderMaximum(*state), {1, 30.0, 0.0, Car{}}, control);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.strategiesCovered, 0U);
    ASSERT_EQ(fractions.size(), 1U);
    EXPECT_LT(fractions.front(), 0.1);
}

TEST(OptimiserTest, ProgressRisesToOne) {
    const auto state = Make(Circuit::RollingClimb);
    std::vector<double> fractions;
    SearchControl control;
    control.progress = [&](double fraction) { fractions.push_back(fraction); };
    const OptimiseResult result =
        Optimise(*state, SliderMaximum(*state), {0, 30.0, 20.0, Car{}}, control);
    EXPECT_TRUE(result.feasible);
    ASSERT_FALSE(fractions.empty());
    for (std::size_t i = 1; i < fractions.size(); ++i) {
        EXPECT_LE(fractions[i - 1], fractions[i]);
    }
    EXPECT_GT(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
}

} // namespace
} // namespace korlan
