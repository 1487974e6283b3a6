#include "lapsimulation.h"
#include "modglobal.h"
#include "optimiser.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace korlan {
namespace {

// ---- Small circuits --------------------------------------------------------------------------

// A straight lap along x through the points at `xs`, the road at height(x).
std::unique_ptr<ModGlobal> StraightLap(const std::vector<double>& xs,
                                       const std::function<double(double)>& height) {
    auto state = std::make_unique<ModGlobal>();
    for (int k = 1; k <= PointCount; ++k) {
        const double x = xs[static_cast<std::size_t>(k - 1)];
        state->Circuit(k, 1) = x;
        state->Circuit(k, 3) = height(x);
    }
    CreateTables(*state);
    return state;
}

std::vector<double> EvenPoints(double length) {
    std::vector<double> xs;
    for (int k = 0; k < PointCount; ++k) {
        xs.push_back(k * length / (PointCount - 1));
    }
    return xs;
}

// Waves of `amplitude` metres on a steady climb: where the engine runs matters.
std::unique_ptr<ModGlobal> Hills(double length, double amplitude, double waves, double phase,
                                 double climb) {
    return StraightLap(EvenPoints(length), [=](double x) {
        return amplitude * std::sin(waves * 2.0 * std::numbers::pi * x / length + phase) + climb * x;
    });
}

// 30 m on which a first lap without the engine crawls: level up to 2.328 m, where it is almost
// stopped, then a descent that just makes up the rolling resistance. It neither stalls nor
// finishes within the step table.
std::unique_ptr<ModGlobal> Crawl() {
    std::vector<double> xs{0.0, 2.328};
    for (int k = 1; k <= PointCount - 2; ++k) {
        xs.push_back(2.328 + (30.0 - 2.328) * k / (PointCount - 2));
    }
    return StraightLap(xs, [](double x) { return -0.005097 * x; });
}

enum class Circuit { Climb, RollingClimb, Crawl };

std::unique_ptr<ModGlobal> Make(Circuit circuit) {
    switch (circuit) {
    case Circuit::Climb:
        return Hills(180.0, 1.5, 3.0, 1.0, 0.025);
    case Circuit::RollingClimb:
        return Hills(240.0, 5.0, 1.5, 2.0, 0.01);
    case Circuit::Crawl:
        return Crawl();
    }
    return nullptr;
}

int SliderMaximum(const ModGlobal& state) {
    const Expected<SliderRange> range = SliderRangeFor(LapLength(state));
    EXPECT_TRUE(range.ok());
    return range ? range.value().maximum : 0;
}

// ---- The exhaustive search the optimiser must agree with -------------------------------------

struct Answer {
    bool feasible = false;
    int deactivation1 = 0;
    int activation2 = 0;
    int deactivation2 = 0;
    std::int32_t motorDistance = 0;
    double averageSpeedKmh = 0.0;
};

bool KeepsMinSpeed(const ModGlobal& state, int steps, double minSpeedKmh) {
    bool reached = false;
    for (int n = 1; n <= steps; ++n) {
        const double kmh = state.StepSpeed(n) * 3.6;
        if (reached && kmh < minSpeedKmh) {
            return false;
        }
        reached = reached || kmh >= minSpeedKmh;
    }
    return true;
}

// Every integer strategy, each run by SimulateLap, judged for every request at once. Strategies
// come in increasing (D1, A2, D2) order and only a strictly better one replaces the answer, so
// ties keep the smallest strategy.
std::vector<Answer> ExhaustiveAnswers(ModGlobal& state, int firstLapBox, int lapLimit,
                                      const std::vector<OptimiseRequest>& requests) {
    std::vector<Answer> answers(requests.size());
    for (int d1 = 0; d1 <= lapLimit; ++d1) {
        for (int a2 = d1; a2 <= lapLimit; ++a2) {
            for (int d2 = a2; d2 <= lapLimit; ++d2) {
                state.Deactivation1 = static_cast<std::int16_t>(d1);
                state.Activation2 = static_cast<std::int16_t>(a2);
                state.Deactivation2 = static_cast<std::int16_t>(d2);
                const LapRun run = SimulateLap(state, firstLapBox, lapLimit);
                const bool reachesLimit = !run.stepLimitReached && run.distance >= lapLimit &&
                                          state.StepSpeed(run.steps) > 0;
                if (!reachesLimit) {
                    continue;
                }
                const double kmh = state.AverageSpeed * 3.6;
                const std::int32_t motorDistance = state.MotorDistance;
                for (std::size_t i = 0; i < requests.size(); ++i) {
                    const OptimiseRequest& request = requests[i];
                    if (state.AverageSpeed * 3.6 < request.minAverageKmh ||
                        (request.minSpeedKmh > 0 &&
                         !KeepsMinSpeed(state, run.steps, request.minSpeedKmh))) {
                        continue;
                    }
                    Answer& best = answers[i];
                    if (!best.feasible || motorDistance < best.motorDistance ||
                        (motorDistance == best.motorDistance && kmh > best.averageSpeedKmh)) {
                        best = {true, d1, a2, d2, motorDistance, kmh};
                    }
                }
            }
        }
    }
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

std::string CaseName(const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; }

// Minimum average and minimum speed, km/h: none, each alone, both, and one no lap reaches.
std::vector<OptimiseRequest> Requests(int firstLapBox) {
    return {{firstLapBox, 0.0, 0.0},  {firstLapBox, 30.0, 0.0}, {firstLapBox, 0.0, 20.0},
            {firstLapBox, 30.0, 20.0}, {firstLapBox, 45.0, 0.0}, {firstLapBox, 0.0, 1.0}};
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
            OptimiseControl control;
            control.threads = threads;
            const OptimiseResult result = Optimise(*state, lapLimit, requests[i], control);
            const Answer& want = expected[i];
            ASSERT_EQ(result.feasible, want.feasible);
            EXPECT_FALSE(result.cancelled);
            EXPECT_EQ(result.strategiesCovered, StrategyCount(lapLimit));
            if (want.feasible) {
                EXPECT_EQ(result.deactivation1, want.deactivation1);
                EXPECT_EQ(result.activation2, want.activation2);
                EXPECT_EQ(result.deactivation2, want.deactivation2);
                EXPECT_EQ(result.motorDistance, want.motorDistance);
                EXPECT_EQ(result.averageSpeedKmh, want.averageSpeedKmh);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, OptimiserAgreesTest,
    ::testing::Values(SearchCase{"ClimbFirstLap", Circuit::Climb, 1, -1},
                      SearchCase{"ClimbFlyingLap", Circuit::Climb, 0, -1},
                      SearchCase{"RollingClimbFirstLap", Circuit::RollingClimb, 1, -1},
                      SearchCase{"RollingClimbFlyingLap", Circuit::RollingClimb, 0, -1},
                      // the run without the engine ends at the step table's end
                      SearchCase{"CrawlFirstLap", Circuit::Crawl, 1, -1},
                      // lap limits short of the lap: none at all, and within the first step
                      SearchCase{"LapLimitZero", Circuit::Climb, 0, 0},
                      SearchCase{"LapLimitInFirstStep", Circuit::Climb, 0, 7}),
    CaseName);

TEST(OptimiserFixtureTest, CrawlEndsAtTheStepTableWithoutTheEngine) {
    const auto state = Make(Circuit::Crawl);
    const LapRun run = SimulateLap(*state, 1, SliderMaximum(*state));
    EXPECT_TRUE(run.stepLimitReached);
    EXPECT_FALSE(run.stalled);
}

// ---- Limits and control ----------------------------------------------------------------------

TEST(OptimiserTest, NegativeLapLimitHasNoStrategy) {
    const auto state = Make(Circuit::Climb);
    const OptimiseResult result = Optimise(*state, -1, {0, 0.0, 0.0});
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.strategiesCovered, 0U);
}

TEST(OptimiserTest, CancelledSearchSaysSoAndCoversNothing) {
    const auto state = Make(Circuit::RollingClimb);
    const std::atomic<bool> cancel{true};
    OptimiseControl control;
    control.cancel = &cancel;
    const OptimiseResult result = Optimise(*state, SliderMaximum(*state), {1, 30.0, 0.0}, control);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.strategiesCovered, 0U);
}

TEST(OptimiserTest, ProgressRisesToOne) {
    const auto state = Make(Circuit::RollingClimb);
    std::vector<double> fractions;
    OptimiseControl control;
    control.progress = [&](double fraction) { fractions.push_back(fraction); };
    const OptimiseResult result = Optimise(*state, SliderMaximum(*state), {0, 30.0, 20.0}, control);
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
