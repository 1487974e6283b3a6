#include "car.h"
#include "circuits.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstep.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using test::EvenPoints;
using test::SetStrategy;
using test::StraightCircuit;

constexpr int LevelLapLimit = 3289;
constexpr int Ticked = 1;
constexpr int NotTicked = 0;

// ---- Engine phases -------------------------------------------------------------------------

struct EngineCase {
    double d;
    int deactivation1, activation2, deactivation2;
    bool on;
};
void PrintTo(const EngineCase& c, std::ostream* os) {
    *os << "d " << c.d << " under " << c.deactivation1 << "/" << c.activation2 << "/"
        << c.deactivation2;
}

class EngineOnTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineOnTest, FollowsThePhasesWithStrictComparisons) {
    const EngineCase c = GetParam();
    EXPECT_EQ(EngineOn(c.d, c.deactivation1, c.activation2, c.deactivation2), c.on)
        << "d = " << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, EngineOnTest,
    ::testing::Values(
        EngineCase{999.99, 1000, 1500, 2500, true},
        EngineCase{1000.0, 1000, 1500, 2500, false}, // already off on the boundary
        EngineCase{1499.99, 1000, 1500, 2500, false}, EngineCase{1500.0, 1000, 1500, 2500, true},
        EngineCase{2499.99, 1000, 1500, 2500, true}, EngineCase{2500.0, 1000, 1500, 2500, false},
        // all three equal: on exactly while d < D
        EngineCase{799.5, 800, 800, 800, true}, EngineCase{800.0, 800, 800, 800, false},
        // D1 = A2: one phase from the start to D2
        EngineCase{1200.0, 1200, 1200, 2600, true}, EngineCase{2600.0, 1200, 1200, 2600, false},
        // A2 = D2: the second phase is empty
        EngineCase{2000.0, 900, 2000, 2000, false},
        // nothing set: never on
        EngineCase{0.5, 0, 0, 0, false}));

// ---- First step ------------------------------------------------------------------------------

struct FirstStepCase {
    int firstLapBox;
    int deactivation1; // 0: engine off from the start
    double startSpeed;
    double secondSpeed;
};
void PrintTo(const FirstStepCase& c, std::ostream* os) {
    *os << "box " << c.firstLapBox << ", D1 " << c.deactivation1;
}

class FirstStepTest : public ::testing::TestWithParam<FirstStepCase> {};

// The first segment (33 m) is longer than the first step, so Gradient(1) = 0 applies.
TEST_P(FirstStepTest, GivesTheExactSecondSpeed) {
    const FirstStepCase c = GetParam();
    auto state = StraightCircuit(EvenPoints(3289.0), 0.05);
    SetStrategy(*state, c.deactivation1, c.deactivation1, c.deactivation1);
    SimulateLap(*state, c.firstLapBox, LevelLapLimit);
    EXPECT_EQ(state->StepSpeed(1), c.startSpeed);
    EXPECT_EQ(state->StepSpeed(2), c.secondSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    StartSpeeds, FirstStepTest,
    ::testing::Values(FirstStepCase{NotTicked, 1000, 9.16, 9.36409944519214},
                      FirstStepCase{NotTicked, 0, 9.16, 9.091173681},
                      FirstStepCase{Ticked, 1000, 0.4583333333333333, 5.8628316535471905},
                      FirstStepCase{Ticked, 0, 0.4583333333333333, 0.40828619900173607},
                      // any box value but 1 is a flying lap
                      FirstStepCase{2, 0, 9.16, 9.091173681}));

// ---- Whole laps on a level circuit ------------------------------------------------------------

struct LevelLapCase {
    int firstLapBox;
    int steps;
    double distance;
    double averageSpeed;
    double lastPointSpeed;
};
void PrintTo(const LevelLapCase& c, std::ostream* os) {
    *os << "box " << c.firstLapBox;
}

class LevelLapTest : public ::testing::TestWithParam<LevelLapCase> {};

TEST_P(LevelLapTest, EndsAtTheFirstStepPastTheLimit) {
    const LevelLapCase c = GetParam();
    auto state = StraightCircuit(EvenPoints(3289.0));
    SetStrategy(*state, 1000, 1500, 2500);
    const LapRun run = SimulateLap(*state, c.firstLapBox, LevelLapLimit);

    EXPECT_EQ(run.steps, c.steps);
    EXPECT_NEAR(run.distance, c.distance, 1e-9);
    EXPECT_EQ(run.lastPoint, 99);
    EXPECT_FALSE(run.stalled);
    EXPECT_FALSE(run.stepLimitReached);
    EXPECT_NEAR(state->AverageSpeed, c.averageSpeed, 1e-12);
    EXPECT_NEAR(state->PointSpeed(100), c.lastPointSpeed, 1e-12);
    EXPECT_EQ(static_cast<int>(state->MotorDistance), 2000);

    // The step before crossed nothing: the last speed is stored and counted but moved nobody.
    EXPECT_LT(run.distance - state->StepSpeed(run.steps - 1), LevelLapLimit);
    // The mean counts StepSpeed(2..N) over N: the start speed as 0, the final speed in full.
    double sum = 0.0;
    for (int n = 2; n <= run.steps; ++n) {
        sum += state->StepSpeed(n);
    }
    EXPECT_NEAR(state->AverageSpeed, sum / run.steps, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(FirstAndFlying, LevelLapTest,
                         ::testing::Values(LevelLapCase{Ticked, 240, 3295.1494103956366,
                                                        13.775287700381066, 11.377971029151524},
                                           LevelLapCase{NotTicked, 231, 3290.6360057864044,
                                                        14.255297393532144, 11.497692119520933}));

// On the level the speed rises in a step exactly when the engine is on (all speeds stay below
// the 19 m/s where power and drag balance), so the phases can be read back from the speeds.
struct StrategyCase {
    int deactivation1, activation2, deactivation2;
    int motorDistance;
};
void PrintTo(const StrategyCase& c, std::ostream* os) {
    *os << c.deactivation1 << "/" << c.activation2 << "/" << c.deactivation2;
}

class EnginePhaseTest : public ::testing::TestWithParam<StrategyCase> {};

TEST_P(EnginePhaseTest, SpeedRisesExactlyWhileTheEngineIsOn) {
    const StrategyCase c = GetParam();
    auto state = StraightCircuit(EvenPoints(3289.0));
    SetStrategy(*state, c.deactivation1, c.activation2, c.deactivation2);
    const LapRun run = SimulateLap(*state, Ticked, LevelLapLimit);

    EXPECT_EQ(static_cast<int>(state->MotorDistance), c.motorDistance);
    double d = 0.0;
    for (int n = 2; n <= run.steps; ++n) {
        d += state->StepSpeed(n - 1);
        const bool on = d < c.deactivation1 || (c.activation2 <= d && d < c.deactivation2);
        EXPECT_EQ(state->StepSpeed(n) > state->StepSpeed(n - 1), on) << "step " << n << ", d " << d;
    }
}

INSTANTIATE_TEST_SUITE_P(Strategies, EnginePhaseTest,
                         ::testing::Values(StrategyCase{1000, 1500, 2500, 2000},
                                           StrategyCase{1500, 1500, 1500, 1500}, // on while d < D
                                           StrategyCase{1200, 1200, 2600, 2600}, // phases joined
                                           StrategyCase{900, 2000, 2000, 900},   // empty 2nd phase
                                           StrategyCase{0, 0, 3289, 3289}));     // on all lap

// ---- Stalls and what PointSpeed keeps ----------------------------------------------------------

TEST(LapSimulationStall, CoastingFirstLapStallsOnTheFirstSegment) {
    auto state = StraightCircuit(EvenPoints(3289.0));
    SetStrategy(*state, 1000, 1500, 2500);
    SimulateLap(*state, Ticked, LevelLapLimit); // leaves speeds at every point
    SetStrategy(*state, 0, 0, 0);
    const LapRun run = SimulateLap(*state, Ticked, LevelLapLimit);

    EXPECT_EQ(run.steps, 11);
    EXPECT_TRUE(run.stalled);
    EXPECT_EQ(run.lastPoint, 1);
    EXPECT_NEAR(run.distance, 2.3321438912738817, 1e-12);
    EXPECT_NEAR(state->StepSpeed(11), -0.041835011907204976, 1e-12);
    EXPECT_NEAR(state->AverageSpeed, 0.1665432314575766, 1e-12);
    EXPECT_EQ(static_cast<int>(state->MotorDistance), 0);
    for (int k = 1; k <= PointCount; ++k) {
        EXPECT_EQ(state->PointSpeed(k), 0.0) << "point " << k;
    }
}

TEST(LapSimulationStall, ClearsFromTheStallPointAndKeepsThisRunsSpeedsBefore) {
    auto state = StraightCircuit(EvenPoints(3289.0));
    SetStrategy(*state, 500, 500, 500);
    const LapRun run = SimulateLap(*state, Ticked, LevelLapLimit);

    ASSERT_TRUE(run.stalled);
    ASSERT_GT(run.lastPoint, 1);
    EXPECT_LE(state->StepSpeed(run.steps), 0.0);
    for (int k = 1; k < run.lastPoint; ++k) {
        EXPECT_GT(state->PointSpeed(k), 0.0) << "point " << k;
    }
    for (int k = run.lastPoint; k <= PointCount; ++k) {
        EXPECT_EQ(state->PointSpeed(k), 0.0) << "point " << k;
    }
    EXPECT_EQ(LapFigures(*state).totalKms, 0.0);
}

// Points 2..99 lie 2 m apart after a 100 m first segment, so each step of about 9 m passes
// several points at once and writes only the last passed one (p) and the next (p + 1).
std::vector<double> DensePoints() {
    std::vector<double> xs{0.0};
    for (int k = 2; k <= 99; ++k) {
        xs.push_back(100.0 + (k - 2) * 2.0);
    }
    xs.push_back(3289.0);
    return xs;
}

// What PointSpeed must hold after a run, rebuilt from the step speeds: the last step whose
// position lies on segment p (CumDistance(p) <= d < CumDistance(p + 1)) writes p and p + 1.
std::vector<double> ExpectedPointSpeeds(const ModGlobal& state, int steps,
                                        const std::vector<double>& before) {
    std::vector<double> expected = before;
    expected[0] = state.StepSpeed(1);
    double d = 0.0;
    for (int n = 2; n <= steps; ++n) {
        d += state.StepSpeed(n - 1);
        int passed = 0;
        for (int k = 1; k <= PointCount; ++k) {
            passed += state.CumDistance(k) <= d ? 1 : 0;
        }
        const int p = passed < PointCount ? passed : PointCount - 1;
        expected[static_cast<std::size_t>(p - 1)] = state.StepSpeed(n);
        expected[static_cast<std::size_t>(p)] = state.StepSpeed(n);
    }
    return expected;
}

std::vector<double> PointSpeeds(const ModGlobal& state) {
    return {state.PointSpeed.values().begin(), state.PointSpeed.values().end()};
}

TEST(LapSimulationPointSpeed, PointsPassedInOneStepKeepTheirOlderValues) {
    auto state = StraightCircuit(DensePoints());
    constexpr double Older = 1234.5;
    for (int k = 1; k <= PointCount; ++k) {
        state->PointSpeed(k) = Older;
    }
    const std::vector<double> before = PointSpeeds(*state);
    SetStrategy(*state, 3289, 3289, 3289);
    const LapRun run = SimulateLap(*state, NotTicked, LevelLapLimit);

    ASSERT_FALSE(run.stalled);
    EXPECT_EQ(PointSpeeds(*state), ExpectedPointSpeeds(*state, run.steps, before));
    EXPECT_EQ(state->PointSpeed(4), Older); // passed by the step from 100.05 m to 110.99 m
}

TEST(LapSimulationPointSpeed, ALapAfterAStallReplacesZerosOnlyWhereItWrites) {
    auto state = StraightCircuit(DensePoints());
    SetStrategy(*state, 0, 0, 0);
    ASSERT_TRUE(SimulateLap(*state, Ticked, LevelLapLimit).stalled);
    const std::vector<double> afterStall = PointSpeeds(*state);
    ASSERT_EQ(afterStall, std::vector<double>(PointCount, 0.0));

    SetStrategy(*state, 3289, 3289, 3289);
    const LapRun run = SimulateLap(*state, NotTicked, LevelLapLimit);
    ASSERT_FALSE(run.stalled);
    const std::vector<double> expected = ExpectedPointSpeeds(*state, run.steps, afterStall);
    EXPECT_EQ(PointSpeeds(*state), expected);
    EXPECT_GT(std::count(expected.begin(), expected.end(), 0.0), 0); // some zeros carry over
    EXPECT_GT(state->PointSpeed(100), 0.0);
}

// ---- Long laps and the end of the step table -------------------------------------------------

// The circuit point the car has passed last at distance d: p of the run.
int PointPassed(const ModGlobal& state, double d) {
    int passed = 0;
    for (int k = 1; k <= PointCount; ++k) {
        passed += state.CumDistance(k) <= d ? 1 : 0;
    }
    return std::min(passed, PointCount - 1);
}

int WholeLapLimit(const ModGlobal& state) {
    const Expected<SliderRange> range = SliderRangeFor(LapLength(state));
    EXPECT_TRUE(range.ok());
    return range ? range.value().maximum : 0;
}

std::vector<double> CrowdedStartThenOneLongSegment() {
    std::vector<double> xs;
    xs.reserve(PointCount);
    for (int k = 0; k < PointCount - 1; ++k) {
        xs.push_back(k * 0.1);
    }
    xs.push_back(30000.0);
    return xs;
}

struct LongLapCase {
    std::string name;
    std::vector<double> xs;
    double climb;
    int firstLapBox;
};
void PrintTo(const LongLapCase& c, std::ostream* os) {
    *os << c.name;
}

class LongLapTest : public ::testing::TestWithParam<LongLapCase> {};

// Laps that need far more than a thousand steps under power still finish and count.
TEST_P(LongLapTest, FinishesUnderPower) {
    const LongLapCase& c = GetParam();
    auto state = StraightCircuit(c.xs, c.climb);
    const int lapLimit = WholeLapLimit(*state);
    SetStrategy(*state, 0, 0, lapLimit); // engine on all along
    const LapRun run = SimulateLap(*state, c.firstLapBox, lapLimit);

    EXPECT_GT(run.steps, 1000);
    EXPECT_LT(run.steps, StepCount);
    EXPECT_FALSE(run.stepLimitReached);
    EXPECT_FALSE(run.stalled);
    EXPECT_GE(run.distance, lapLimit);
    EXPECT_GE(state->StepSpeed.size(), run.steps);
    EXPECT_GT(state->PointSpeed(100), 0.0);
    EXPECT_GT(LapFigures(*state).totalKms, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    SlowLaps, LongLapTest,
    ::testing::Values(LongLapCase{"SteepClimb", EvenPoints(3289.0), 0.10, NotTicked},
                      LongLapCase{"LongLevel", EvenPoints(30000.0), 0.0, NotTicked},
                      // near the longest lap the reader accepts, climbing 15 % all along at
                      // about 1.64 m/s: some 20,000 steps (steeper, the car crawls as well, but
                      // the engine's cut-off at the lap limit stalls it on the last step)
                      LongLapCase{"LongLapUpASteepGrade", EvenPoints(32000.0), 0.15, Ticked},
                      LongLapCase{"LastSegment", CrowdedStartThenOneLongSegment(), 0.0, NotTicked}),
    [](const auto& info) { return info.param.name; });

// A lap of the default circuit never needs the table's first thousand entries grown.
TEST(LapSimulationStepTable, StartsWithRoomForAThousandSteps) {
    const ModGlobal state;
    EXPECT_EQ(state.StepSpeed.size(), 1000);
    EXPECT_EQ(state.StepSpeed.limit(), StepCount);
}

// Coasting down a grade that just makes up the rolling resistance, only the air drag slows the
// car: it crawls on (about 0.034 m/s after 2^17 steps) without stalling and without reaching
// the end of a 30 km lap. The run is given up at the table's end as an unfinished lap.
TEST(LapSimulationStepTable, ABalancedCoastStopsAtTheTableEndAsAnUnfinishedLap) {
    auto state = StraightCircuit(EvenPoints(30000.0),
                                 -StepModel().rollingResistance / StepModel().slopeWeight);
    for (int k = 1; k <= PointCount; ++k) {
        state->PointSpeed(k) = 7.0; // an earlier finished lap
    }
    const int lapLimit = WholeLapLimit(*state);
    SetStrategy(*state, 0, 0, 0); // never on
    const LapRun run = SimulateLap(*state, NotTicked, lapLimit);

    EXPECT_EQ(run.steps, StepCount);
    EXPECT_TRUE(run.stepLimitReached);
    EXPECT_FALSE(run.stalled);
    EXPECT_LT(run.distance, lapLimit);
    EXPECT_EQ(state->StepSpeed.size(), StepCount);
    EXPECT_EQ(run.lastPoint, PointPassed(*state, run.distance));
    EXPECT_GT(state->StepSpeed(StepCount), 0.0);
    EXPECT_EQ(state->PointSpeed(run.lastPoint), state->StepSpeed(StepCount));
    for (int k = run.lastPoint + 1; k <= PointCount; ++k) {
        EXPECT_EQ(state->PointSpeed(k), 0.0) << "point " << k;
    }
    EXPECT_EQ(LapFigures(*state).totalKms, 0.0);
}

// Entries beyond a short run keep what a long run left there, as in a fixed table.
TEST(LapSimulationStepTable, AShortRunLeavesTheEntriesOfALongerOne) {
    auto state = StraightCircuit(EvenPoints(30000.0));
    const int lapLimit = WholeLapLimit(*state);
    SetStrategy(*state, 0, 0, lapLimit);
    const LapRun longRun = SimulateLap(*state, NotTicked, lapLimit);
    ASSERT_GT(longRun.steps, 1000);
    const double left = state->StepSpeed(longRun.steps);

    SetStrategy(*state, 0, 0, 0);
    const LapRun shortRun = SimulateLap(*state, Ticked, lapLimit);
    ASSERT_LT(shortRun.steps, longRun.steps);
    EXPECT_EQ(state->StepSpeed(longRun.steps), left);
}

} // namespace
} // namespace korlan
