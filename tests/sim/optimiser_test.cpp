#include "exhaustive.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "optimiser.h"
#include "smallcircuits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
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
};

// Every integer strategy, each run by SimulateLap, judged for every request at once. Strategies
// come in increasing (D1, A2, D2) order and only a strictly better one replaces the answer, so
// ties keep the smallest strategy.
std::vector<Answer> ExhaustiveAnswers(ModGlobal& state, int firstLapBox, int lapLimit,
                                      const std::vector<OptimiseRequest>& requests) {
    std::vector<Answer> answers(requests.size());
    test::ForEveryStrategy(state, firstLapBox, lapLimit, Car{}, [&](Strategy strategy, LapRun run) {
        if (!test::ReachedLimit(state, run, lapLimit)) {
            return;
        }
        const double average = state.AverageSpeed;
        const std::int32_t motorDistance = state.MotorDistance;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const OptimiseRequest& request = requests[i];
            if (average * 3.6 < request.minAverageKmh ||
                (request.minSpeedKmh > 0 &&
                 !test::KeepsMinSpeed(state, run.steps, request.minSpeedKmh))) {
                continue;
            }
            Answer& best = answers[i];
            if (!best.feasible || motorDistance < best.motorDistance ||
                (motorDistance == best.motorDistance && average > best.averageSpeed)) {
                best = {true, strategy, motorDistance, average};
            }
        }
    });
    return answers;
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
};

std::string CaseName(const ::testing::TestParamInfo<SearchCase>& info) {
    return info.param.name;
}
void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

// A minimum speed equal to the flying start's speed: the start itself reaches it.
const double FlyingStartKmh = 9.16 * 3.6;

// Minimum average and minimum speed, km/h: none; averages that bind (32.5 and 38 km/h, where
// the best laps coast a long way) and one that no lap reaches; minimum speeds alone, one just
// above a first lap's start speed, one between the flying start's speed and the speed after a
// first step without the engine (32.98 and 32.73 km/h), and the flying start's speed itself;
// and both conditions at once.
std::vector<OptimiseRequest> Requests(int firstLapBox) {
    std::vector<OptimiseRequest> requests;
    for (const double average : {0.0, 30.0, 32.5, 38.0, 45.0}) {
        requests.push_back({firstLapBox, average, 0.0, Car{}});
    }
    for (const double speed : {1.0, 20.0, 32.9, FlyingStartKmh}) {
        requests.push_back({firstLapBox, 0.0, speed, Car{}});
    }
    requests.push_back({firstLapBox, 30.0, 20.0, Car{}});
    return requests;
}

class OptimiserAgreesTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(OptimiserAgreesTest, WithTheExhaustiveSearch) {
    const SearchCase& c = GetParam();
    const auto state = Make(c.circuit);
    const int lapLimit = c.lapLimit >= 0 ? c.lapLimit : SliderMaximum(*state);
    const std::vector<OptimiseRequest> requests = Requests(c.firstLapBox);
    ModGlobal scratch = *state;
    const std::vector<Answer> expected =
        ExhaustiveAnswers(scratch, c.firstLapBox, lapLimit, requests);

    for (std::size_t i = 0; i < requests.size(); ++i) {
        for (const int threads : {1, 2}) {
            SCOPED_TRACE("min average " + std::to_string(requests[i].minAverageKmh) +
                         ", min speed " + std::to_string(requests[i].minSpeedKmh) + ", " +
                         std::to_string(threads) + " thread(s)");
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
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, OptimiserAgreesTest,
    ::testing::Values(SearchCase{"LevelFlyingLap", Circuit::Level, 0, -1},
                      SearchCase{"ClimbFirstLap", Circuit::Climb, 1, -1},
                      SearchCase{"ClimbFlyingLap", Circuit::Climb, 0, -1},
                      SearchCase{"RollingClimbFirstLap", Circuit::RollingClimb, 1, -1},
                      SearchCase{"RollingClimbFlyingLap", Circuit::RollingClimb, 0, -1},
                      // without the engine: past the step table by one step, and just in it
                      SearchCase{"CrawlToTheTableEnd", Circuit::CrawlToTheTableEnd, 1, -1},
                      SearchCase{"CrawlToTheLastStep", Circuit::CrawlToTheLastStep, 1, -1},
                      // lap limits short of the lap: none at all, and within the first step
                      SearchCase{"LapLimitZero", Circuit::Climb, 0, 0},
                      SearchCase{"LapLimitInFirstStep", Circuit::Climb, 0, 7}),
    CaseName);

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
