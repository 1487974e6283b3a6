#include "boxstep.h"
#include "coastbound.h"
#include "lapstep.h"
#include "lapstepper.h"
#include "smallcircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// Every user of the lap step (the pulse bound's box step, the coast bound, the step windows of
// the searches and the logged laps' point lookup) held to StepOn on the very cars a lap drives.
namespace korlan {
namespace {

struct KernelCase {
    std::string name;
    test::SmallCircuit circuit;
    int firstLapBox;
    Car car;
};

std::ostream& operator<<(std::ostream& out, const KernelCase& c) {
    return out << c.name;
}

Car Heavy() {
    Car car;
    car.massKg = 125.0;
    car.enginePowerW = 320.0;
    car.airDragFactor = 0.031;
    return car;
}

Car Light() {
    Car car;
    car.massKg = 55.0;
    car.enginePowerW = 140.0;
    car.rollingResistanceN = 2.5;
    car.airDragFactor = 0.009;
    return car;
}

// A lap driven by StepOn with the engine switched at random: every step's car before and after.
struct DrivenStep {
    CarState before;
    CarState after;
    bool engineOn = false;
};

std::vector<DrivenStep> DriveAtRandom(const LapStepper& stepper, unsigned seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution toggle(0.15);
    CarState car = stepper.Start();
    bool engineOn = true;
    std::vector<DrivenStep> steps;
    while (car.d < stepper.lapLimit() && car.speed > 0.0 && car.n < StepCount) {
        engineOn = toggle(random) ? !engineOn : engineOn;
        DrivenStep step{car, car, engineOn};
        StepOn(step.after, engineOn, stepper.model(), stepper.cumDistance(), stepper.gradient());
        car = step.after;
        steps.push_back(step);
    }
    return steps;
}

// The lap time of a car that coasts from `from` to the lap limit, if it gets there.
std::optional<int> CoastLapTime(const LapStepper& stepper, CarState from) {
    while (from.d < stepper.lapLimit() && from.speed > 0.0 && from.n < StepCount) {
        StepOn(from, false, stepper.model(), stepper.cumDistance(), stepper.gradient());
    }
    if (from.d >= stepper.lapLimit() && from.speed > 0.0) {
        return from.n - 1;
    }
    return std::nullopt;
}

class LapStepUsers : public ::testing::TestWithParam<KernelCase> {};

TEST_P(LapStepUsers, FollowTheLapStep) {
    const KernelCase& c = GetParam();
    const auto track = test::Make(c.circuit);
    const int lapLimit = static_cast<int>(track->CumDistance(PointCount));
    const LapStepper stepper(*track, c.firstLapBox, lapLimit, {}, c.car);
    const BoxStep boxStep(stepper);
    const CoastBound coastBound(*track, c.car, lapLimit);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<DrivenStep> lap = DriveAtRandom(stepper, seed);
        ASSERT_FALSE(lap.empty());
        int covered = -1; // the last boundary the windows so far hold
        for (const DrivenStep& step : lap) {
            const CarState& before = step.before;
            const CarState& after = step.after;
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << after.n);

            // The pulse bound's box of one car steps to that car, on the point it passes.
            std::vector<Box> pieces;
            const Box one{before.d, before.d, before.speed, before.speed, before.p, before.p};
            ASSERT_TRUE(boxStep.Step(one, step.engineOn, pieces));
            ASSERT_EQ(pieces.size(), 1U);
            const Box& box = pieces.front();
            EXPECT_EQ(box.pLo, after.p);
            EXPECT_EQ(box.pHi, after.p);
            EXPECT_TRUE(box.dLo <= after.d && after.d <= box.dHi);
            EXPECT_TRUE(box.vLo <= after.speed && after.speed <= box.vHi);
            EXPECT_LE(box.vHi - box.vLo, 1e-8);
            EXPECT_EQ(boxStep.Speed(before.speed, step.engineOn, track->Gradient(after.p)),
                      after.speed);

            // The logged laps' lookup, on the circuit's points.
            if (after.d < track->CumDistance(PointCount)) {
                EXPECT_EQ(PointAt(track->CumDistance, after.d), after.p);
            }

            // The window of a step holds the boundaries it reaches first, following on from
            // the window of the step before.
            const BoundaryWindow window = stepper.NextWindow(before);
            if (!window.empty()) {
                EXPECT_EQ(window.lo, covered + 1);
                EXPECT_TRUE(before.n == 1 || before.d < window.lo);
                EXPECT_TRUE(window.hi <= after.d || window.hi == lapLimit);
                covered = window.hi;
            }

            // The coast bound promises a car still going no lap faster than its coast.
            const std::optional<int> time = CoastLapTime(stepper, after);
            if (time && after.d < lapLimit) {
                EXPECT_LE(coastBound.LeastLapTime(after), *time);
            }
        }
        if (lap.back().after.d >= lapLimit) {
            EXPECT_EQ(covered, lapLimit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, LapStepUsers,
    ::testing::Values(
        KernelCase{"LevelStanding", test::SmallCircuit::Level, 1, Car{}},
        KernelCase{"ValleyFlying", test::SmallCircuit::Valley, 0, Car{}},
        KernelCase{"SteepRampHeavy", test::SmallCircuit::SteepRamp, 1, Heavy()},
        KernelCase{"DownhillFinishLight", test::SmallCircuit::DownhillFinish, 0, Light()},
        KernelCase{"RollingClimbHeavyFlying", test::SmallCircuit::RollingClimb, 0, Heavy()},
        KernelCase{"ClimbLight", test::SmallCircuit::Climb, 1, Light()}),
    [](const ::testing::TestParamInfo<KernelCase>& info) { return info.param.name; });

} // namespace
} // namespace korlan
