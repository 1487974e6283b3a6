/*
 * Checks pulse plans against the three-point strategies and against their own rules. A strategy
 * turned into a plan by PlanOf must drive the very same lap as the strategy, both through
 * SimulateLap and through TraceLap. PlanOf drops empty stretches and merges touching ones.
 * EngineOn treats each stretch as half-open. CheckedPulsePlan accepts 1 to 8 stretches in driving
 * order within the lap limit, and otherwise reports the first problem it finds by a fixed message.
 */
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "pulseplan.h"
#include "shippedcircuit.h"
#include "strategy.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using test::DefaultCircuit;

// The strategy D1, A2, D2 and the plan [[0, D1], [A2, D2]] drive the very same lap: every
// step speed, point speed, the average and the motor distance, bit for bit, from either start.
TEST(PulsePlanLap, TheStrategyAsAPlanDrivesTheSameLap) {
    const std::unique_ptr<ModGlobal> circuit = DefaultCircuit();
    // The lap limit is the slider's maximum for this circuit's length, and value() takes it as
    // given that such a range exists.
    const int limit = SliderRangeFor(LapLength(*circuit)).value().maximum;
    // The cases include edge cases. (700, 700, 1400) is one plan stretch [0, 1400]. (0, 900, 1800)
    // has an empty first stretch. (3289, 3289, 3289) is one stretch to the end. (0, 0, 0) runs
    // with no engine at all.
    for (const Strategy strategy :
         {Strategy::Metres(83, 629, 1440), Strategy::Metres(1, 2, 3289),
          Strategy::Metres(500, 1200, 1201), Strategy::Metres(1000, 1500, 2500),
          Strategy::Metres(700, 700, 1400), Strategy::Metres(0, 900, 1800),
          Strategy::Metres(3289, 3289, 3289), Strategy::Metres(0, 0, 0)}) {
        // Each strategy is run from a standing start (box 1) and from a flying one (box 0).
        for (const int box : {1, 0}) {
            SCOPED_TRACE(testing::Message()
                         << "strategy " << strategy.deactivation1 << ", " << strategy.activation2
                         << ", " << strategy.deactivation2 << ", box " << box);
            // Each run gets its own copy of the circuit, because the averages, motor distance and
            // speeds compared below are read back from the ModGlobal that the run drove.
            const auto byStrategy = std::make_unique<ModGlobal>(*circuit);
            StoreStrategy(*byStrategy, strategy);
            const LapRun a = SimulateLap(*byStrategy, box, limit);
            const auto byPlan = std::make_unique<ModGlobal>(*circuit);
            const PulsePlan plan = PlanOf(strategy);
            const LapRun b = SimulateLap(*byPlan, plan, box, limit);

            // The doubles are compared with EXPECT_EQ, so the two laps must agree bit for bit, not
            // just closely.
            EXPECT_EQ(a.steps, b.steps);
            EXPECT_EQ(a.distance, b.distance);
            EXPECT_EQ(a.stalled, b.stalled);
            EXPECT_EQ(byStrategy->AverageSpeed, byPlan->AverageSpeed);
            EXPECT_EQ(byStrategy->MotorDistance, byPlan->MotorDistance);
            EXPECT_EQ(byStrategy->PointSpeed.values(), byPlan->PointSpeed.values());
            // Step speeds are numbered from 1 up to the run's step count.
            for (int n = 1; n <= a.steps; ++n) {
                ASSERT_EQ(byStrategy->StepSpeed(n), byPlan->StepSpeed(n)) << "step " << n;
            }
            // Both traces start from the untouched circuit, so the engine state of every step can
            // be compared pair by pair; messages number steps from 1.
            const LapTrace traceA = TraceLap(*circuit, strategy, box, limit);
            const LapTrace traceB = TraceLap(*circuit, plan, box, limit);
            ASSERT_EQ(traceA.steps.size(), traceB.steps.size());
            for (std::size_t i = 0; i < traceA.steps.size(); ++i) {
                ASSERT_EQ(traceA.steps[i].engineOn, traceB.steps[i].engineOn) << "step " << i + 1;
            }
        }
    }
}

TEST(PulsePlanLap, ThePlanOfAStrategyLeavesOutEmptyStretchesAndJoinsTouchingOnes) {
    using S = std::vector<PulseStretch>;
    // For (83, 629, 1440) the plan is [0, 83] then [629, 1440], so its motor distance is 83 + 811
    // = 894, as checked on the last line.
    EXPECT_EQ(PlanOf(Strategy::Metres(83, 629, 1440)).stretches, (S{{0, 83}, {629, 1440}}));
    EXPECT_EQ(PlanOf(Strategy::Metres(0, 629, 1440)).stretches, (S{{629, 1440}}));
    EXPECT_EQ(PlanOf(Strategy::Metres(83, 629, 629)).stretches, (S{{0, 83}}));
    // When D1 equals A2, the two stretches touch and are merged into a single stretch, [0, 1440].
    EXPECT_EQ(PlanOf(Strategy::Metres(83, 83, 1440)).stretches, (S{{0, 1440}}));
    EXPECT_EQ(PlanOf(Strategy::Metres(0, 0, 0)).stretches, S{});
    EXPECT_EQ(PlanOf(Strategy::Metres(83, 629, 1440)).MotorDistance(), 894);
}

// The engine state at the boundaries: on from the start of a stretch, off from its end.
TEST(PulsePlanLap, EachStretchRunsFromItsStartUpToItsEnd) {
    // At 10 m the engine is on and at 20 m it is off, so each stretch is half-open. The motor
    // distance is 10 + 1 = 11.
    const PulsePlan plan{{{10, 20}, {30, 31}}};
    EXPECT_FALSE(plan.EngineOn(9.999));
    EXPECT_TRUE(plan.EngineOn(10.0));
    EXPECT_TRUE(plan.EngineOn(19.999));
    EXPECT_FALSE(plan.EngineOn(20.0));
    EXPECT_TRUE(plan.EngineOn(30.5));
    EXPECT_FALSE(plan.EngineOn(31.0));
    EXPECT_EQ(plan.MotorDistance(), 11);
}

struct PlanCase {
    std::string name;
    std::vector<PulseStretch> stretches;
    // Holds the exact error message expected from CheckedPulsePlan.
    std::string problem; // empty: accepted
};

void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << c.name;
}

class PulsePlanCheck : public testing::TestWithParam<PlanCase> {};

TEST_P(PulsePlanCheck, AcceptsPlansInDrivingOrderAndNamesTheFirstProblem) {
    // The lap limit is 3289 m, and a stretch may end exactly on it.
    const Expected<PulsePlan> plan = CheckedPulsePlan(GetParam().stretches, 3289);
    if (GetParam().problem.empty()) {
        ASSERT_TRUE(plan.ok()) << plan.error().message;
        // An accepted plan keeps its stretches exactly as given, with no merging or reordering.
        EXPECT_EQ(plan.value().stretches, GetParam().stretches);
    } else {
        ASSERT_FALSE(plan.ok());
        EXPECT_EQ(plan.error().message, GetParam().problem);
    }
}

// Stretches in messages are numbered from 1. Touching stretches are rejected here, even though
// PlanOf merges them when it builds a plan from a strategy.
INSTANTIATE_TEST_SUITE_P(
    Plans, PulsePlanCheck,
    testing::Values(
        PlanCase{"one", {{0, 3289}}, ""},
        PlanCase{
            "eight", {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}}, ""},
        PlanCase{"none", {}, "a pulse plan needs 1 to 8 stretches, not 0"},
        PlanCase{"nine",
                 {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}, {16, 17}},
                 "a pulse plan needs 1 to 8 stretches, not 9"},
        PlanCase{"before the line", {{-1, 10}}, "stretch 1 [-1, 10] leaves the lap, 0 to 3289 m"},
        PlanCase{"past the limit",
                 {{0, 10}, {20, 3290}},
                 "stretch 2 [20, 3290] leaves the lap, 0 to 3289 m"},
        PlanCase{"empty", {{0, 10}, {20, 20}}, "stretch 2 [20, 20] must start before it ends"},
        PlanCase{"backwards", {{10, 5}}, "stretch 1 [10, 5] must start before it ends"},
        PlanCase{"touching",
                 {{0, 10}, {10, 20}},
                 "stretch 2 [10, 20] must start after the stretch before it ends"},
        PlanCase{"overlapping",
                 {{0, 10}, {30, 40}, {35, 50}},
                 "stretch 3 [35, 50] must start after the stretch before it ends"}),
    [](const testing::TestParamInfo<PlanCase>& info) {
        // Test parameter names may hold only letters, digits and underscores, so each space in a
        // case name becomes an underscore.
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

} // namespace
} // namespace korlan
