#include "circuits.h"
#include "lapjudgement.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "laptrace.h"
#include "modglobal.h"
#include "optimiser.h"
#include "pulsebound.h"
#include "pulsejudge.h"
#include "pulseoptimiser.h"
#include "pulseplan.h"
#include "searchcontrol.h"
#include "shippedcircuit.h"
#include "smallcircuits.h"
#include "stepplan.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

// ---- The exhaustive search over every free plan of one or two stretches ----------------------

struct Answer {
    bool feasible = false;
    std::int32_t motorDistance = 0;
    PulsePlan plan;
};

// Whether the lap of `plan`, traced step by step, is one a car can drive: the lap judgement
// (the driver sheet's note) finds no fault in it.
bool Drivable(const LapTrace& trace, const PulsePlan& plan, int firstLapBox, const Car& car) {
    return !JudgeLap(trace, plan, firstLapBox, car).breaksARule();
}

bool KeepsMinSpeed(const LapTrace& trace, double minSpeedKmh) {
    bool reached = false;
    for (const LapTraceStep& step : trace.steps) {
        if (reached && step.speed * 3.6 < minSpeedKmh) {
            return false;
        }
        reached = reached || step.speed * 3.6 >= minSpeedKmh;
    }
    return reached;
}

// Every plan [[s1, e1]] and [[s1, e1], [s2, e2]] in whole metres, run by SimulateLap; the least
// motor distance among those that finish, meet the request and keep the rules. The empty plan
// (the engine never on) counts as well: a flying lap may coast all the way.
Answer ExhaustiveTwoPulses(ModGlobal& state, int lapLimit, const OptimiseRequest& request,
                           int mostPulses) {
    Answer best;
    const auto judge = [&](const PulsePlan& plan) {
        const std::int32_t motorDistance = plan.MotorDistance();
        if (best.feasible && motorDistance >= best.motorDistance) {
            return;
        }
        const LapRun run = SimulateLap(state, plan, request.firstLapBox, lapLimit, request.car);
        if (run.stepLimitReached || run.distance < lapLimit || state.StepSpeed(run.steps) <= 0 ||
            state.AverageSpeed * 3.6 < request.minAverageKmh) {
            return;
        }
        const LapTrace trace = TraceLap(state, plan, request.firstLapBox, lapLimit, request.car);
        if (!Drivable(trace, plan, request.firstLapBox, request.car) ||
            (request.minSpeedKmh > 0.0 && !KeepsMinSpeed(trace, request.minSpeedKmh))) {
            return;
        }
        best = {true, motorDistance, plan};
    };
    judge(PulsePlan{});
    for (int s1 = 0; s1 < lapLimit; ++s1) {
        for (int e1 = s1 + 1; e1 <= lapLimit; ++e1) {
            judge(PulsePlan{{{s1, e1}}});
            for (int s2 = e1 + 1; mostPulses >= 2 && s2 < lapLimit; ++s2) {
                for (int e2 = s2 + 1; e2 <= lapLimit; ++e2) {
                    judge(PulsePlan{{{s1, e1}, {s2, e2}}});
                }
            }
        }
    }
    return best;
}

struct PairCase {
    std::string name;
    double length;
    std::function<double(double)> height;
    OptimiseRequest request;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class TwoPulses : public testing::TestWithParam<PairCase> {};

// With one or two pulses the search is exact: the least motor distance of every free plan,
// whichever plan gives it; the plan it names drives a lap that counts, and its bound is proven.
TEST_P(TwoPulses, TheSearchFindsTheLeastOfEveryFreePlan) {
    const PairCase& c = GetParam();
    const auto state = test::ProfileCircuit(c.length, c.height);
    const int limit = test::SliderMaximum(*state);
    for (const int pulses : {1, 2}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const Answer exhaustive = ExhaustiveTwoPulses(*state, limit, c.request, pulses);
        const PulseResult found = OptimisePulses(*state, limit, c.request, pulses);
        ASSERT_EQ(found.feasible, exhaustive.feasible);
        if (!exhaustive.feasible) {
            continue;
        }
        EXPECT_EQ(found.motorDistance, exhaustive.motorDistance)
            << "the exhaustive search's plan has " << exhaustive.plan.pulses() << " pulses";
        EXPECT_TRUE(found.proven);
        ASSERT_TRUE(found.lowerBound.has_value());
        EXPECT_LE(*found.lowerBound, exhaustive.motorDistance);
        ASSERT_LE(found.plan.pulses(), static_cast<std::size_t>(pulses));
        ASSERT_TRUE(found.plan.pulses() == 0 || CheckedPulsePlan(found.plan.stretches, limit).ok());

        const auto lap = std::make_unique<ModGlobal>(*state);
        const LapRun run =
            SimulateLap(*lap, found.plan, c.request.firstLapBox, limit, c.request.car);
        EXPECT_GE(run.distance, limit);
        EXPECT_EQ(lap->MotorDistance, found.motorDistance);
        EXPECT_EQ(lap->AverageSpeed * 3.6, found.averageSpeedKmh);
        const LapTrace trace =
            TraceLap(*state, found.plan, c.request.firstLapBox, limit, c.request.car);
        EXPECT_TRUE(Drivable(trace, found.plan, c.request.firstLapBox, c.request.car));
    }
}

// With more pulses the search is not exact, but never worse than the best of two, and the plan
// it names drives a lap that counts with the figures it gives.
TEST_P(TwoPulses, MorePulsesNeverDoWorseAndTheirPlanCounts) {
    const PairCase& c = GetParam();
    const auto state = test::ProfileCircuit(c.length, c.height);
    const int limit = test::SliderMaximum(*state);
    const PulseResult two = OptimisePulses(*state, limit, c.request, 2);
    for (const int pulses : {3, 8}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const PulseResult found = OptimisePulses(*state, limit, c.request, pulses);
        ASSERT_EQ(found.feasible, two.feasible);
        if (!found.feasible) {
            continue;
        }
        EXPECT_LE(found.motorDistance, two.motorDistance);
        if (found.lowerBound) {
            EXPECT_LE(*found.lowerBound, found.motorDistance);
        }
        ASSERT_LE(found.plan.pulses(), static_cast<std::size_t>(pulses));
        ASSERT_TRUE(found.plan.pulses() == 0 || CheckedPulsePlan(found.plan.stretches, limit).ok());
        const auto lap = std::make_unique<ModGlobal>(*state);
        const LapRun run =
            SimulateLap(*lap, found.plan, c.request.firstLapBox, limit, c.request.car);
        EXPECT_FALSE(run.stalled);
        EXPECT_GE(run.distance, limit);
        EXPECT_EQ(lap->MotorDistance, found.motorDistance);
        EXPECT_EQ(lap->AverageSpeed * 3.6, found.averageSpeedKmh);
        EXPECT_GE(found.averageSpeedKmh, c.request.minAverageKmh);
        const LapTrace trace =
            TraceLap(*state, found.plan, c.request.firstLapBox, limit, c.request.car);
        EXPECT_TRUE(Drivable(trace, found.plan, c.request.firstLapBox, c.request.car));
        EXPECT_TRUE(c.request.minSpeedKmh <= 0.0 || KeepsMinSpeed(trace, c.request.minSpeedKmh));
    }
}

// The cheapest plan of a lap's engine-on steps, which the search with more pulses makes of the
// laps it finishes, costs no more than the exact answer with two pulses and drives its very
// steps; a pulse more changes nothing, as a stretch split inside a run of engine-on steps would
// pause for less than a step.
TEST_P(TwoPulses, TheCheapestPlanOfTheBestLapsStepsIsTheBestPlan) {
    const PairCase& c = GetParam();
    const auto state = test::ProfileCircuit(c.length, c.height);
    const int limit = test::SliderMaximum(*state);
    const PulseResult two = OptimisePulses(*state, limit, c.request, 2);
    if (!two.feasible) {
        return;
    }
    const LapStepper stepper(*state, c.request.firstLapBox, limit,
                             {c.request.minAverageKmh, c.request.minSpeedKmh}, c.request.car);
    const SteppedLap steps = StepsOf(stepper, two.plan);
    for (const int pulses : {2, 3}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const std::optional<PulsePlan> plan = CheapestPlan(steps, limit, pulses);
        ASSERT_TRUE(plan.has_value());
        EXPECT_LE(plan->pulses(), static_cast<std::size_t>(pulses));
        EXPECT_EQ(plan->MotorDistance(), two.motorDistance);
        EXPECT_EQ(StepsOf(stepper, *plan).engineOn, steps.engineOn);
    }
}

// ---- Every lap of at most K runs of engine-on steps ------------------------------------------

// The least motor distance of every plan of at most `mostPulses` stretches: every lap of engine
// on and off steps, each made into its cheapest plan and judged. Nothing when none counts.
std::optional<std::int64_t> ExhaustiveSteps(const LapStepper& stepper, const PlanRules& rules,
                                            int mostPulses) {
    std::optional<std::int64_t> best;
    SteppedLap lap;
    const auto visit = [&](const auto& self, const CarState& car, int runs) -> void {
        for (const bool on : {false, true}) {
            const bool starts = on && (lap.engineOn.size() == 1 || !lap.engineOn.back());
            if (starts && runs == mostPulses) {
                continue;
            }
            CarState next = car;
            const StepOutcome outcome = stepper.Step(next, on);
            if (outcome == StepOutcome::Failed) {
                continue;
            }
            lap.distances.push_back(next.d);
            lap.speeds.push_back(next.speed);
            lap.engineOn.push_back(on);
            if (outcome == StepOutcome::Finished) {
                if (const std::optional<PulsePlan> plan =
                        CheapestPlan(lap, stepper.lapLimit(), mostPulses)) {
                    if (const std::optional<JudgedPlan> judged =
                            JudgePulsePlan(stepper, rules, *plan);
                        judged && (!best || judged->motorDistance < *best)) {
                        best = judged->motorDistance;
                    }
                }
            } else {
                self(self, next, runs + (starts ? 1 : 0));
            }
            lap.distances.pop_back();
            lap.speeds.pop_back();
            lap.engineOn.pop_back();
        }
    };
    const CarState start = stepper.Start();
    lap.distances.push_back(start.d);
    lap.speeds.push_back(start.speed);
    lap.engineOn.push_back(false);
    visit(visit, start, 0);
    return best;
}

// The bound search never claims more than the least motor distance of every plan, however high
// the motor distance it is told some plan reaches, with every cell size; with the optimiser's
// answer it closes the gap on these short laps.
TEST_P(TwoPulses, TheBoundNeverLiesAboveTheLeastOfEveryPlan) {
    const PairCase& c = GetParam();
    const auto state = test::ProfileCircuit(c.length, c.height);
    const int limit = test::SliderMaximum(*state);
    const LapStepper stepper(*state, c.request.firstLapBox, limit,
                             {c.request.minAverageKmh, c.request.minSpeedKmh}, c.request.car);
    const PlanRules rules =
        PlanRules::For(c.request.firstLapBox, c.request.car, c.request.minSpeedKmh);
    for (const int pulses : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const std::optional<std::int64_t> least = ExhaustiveSteps(stepper, rules, pulses);
        if (pulses <= 2) {
            const PulseResult exact = OptimisePulses(*state, limit, c.request, pulses);
            ASSERT_EQ(exact.feasible, least.has_value());
            if (least) {
                ASSERT_EQ(exact.motorDistance, *least);
            }
        }
        if (!least) {
            continue;
        }
        for (const BoundCells& cells : BoundPasses) {
            SCOPED_TRACE(testing::Message()
                         << "cells " << cells.metres << " m, " << cells.speed << " m/s");
            const PulseBoundOutcome outcome =
                PulseLowerBound(stepper, rules, pulses, 2 * *least + 100, cells, {}, {});
            ASSERT_TRUE(outcome.bound.has_value());
            EXPECT_LE(*outcome.bound, *least);
        }
        const PulseResult found = OptimisePulses(*state, limit, c.request, pulses, {}, 60.0);
        ASSERT_TRUE(found.feasible);
        ASSERT_TRUE(found.lowerBound.has_value());
        EXPECT_LE(*found.lowerBound, *least);
        EXPECT_LE(*least, found.motorDistance);
        EXPECT_EQ(found.proven, *found.lowerBound == found.motorDistance);
        EXPECT_FALSE(found.cancelled);
    }
}

// Longer laps, of 25 to 35 steps, on rolling hills: the bound's boxes cross many circuit
// points and merge where thousands of plans of three stretches meet; the bound still comes
// within a tenth of the least.
TEST(PulseBound, NeverLiesAboveTheLeastOfEveryPlanOfThreeOnLongerLaps) {
    struct Hilly {
        double length, amplitude, waves, phase;
        int firstLapBox;
        double minAverageKmh, minSpeedKmh;
    };
    for (const Hilly& c :
         {Hilly{180.0, 1.5, 3.0, 0.3, 1, 25.0, 15.0}, Hilly{200.0, 2.5, 2.0, 1.1, 0, 36.0, 15.0},
          Hilly{220.0, 1.0, 5.0, 2.0, 0, 34.0, 0.0}, Hilly{200.0, 3.0, 3.0, 0.0, 1, 27.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.length << " m, box " << c.firstLapBox);
        const auto state = test::Hills(c.length, c.amplitude, c.waves, c.phase, 0.0);
        const int limit = test::SliderMaximum(*state);
        const OptimiseRequest request{c.firstLapBox, c.minAverageKmh, c.minSpeedKmh, Car{},
                                      Objective::Figure};
        const LapStepper stepper(*state, c.firstLapBox, limit, {c.minAverageKmh, c.minSpeedKmh});
        const PlanRules rules = PlanRules::For(c.firstLapBox, Car{}, c.minSpeedKmh);
        const std::optional<std::int64_t> least = ExhaustiveSteps(stepper, rules, 3);
        ASSERT_TRUE(least.has_value());
        for (const BoundCells& cells : BoundPasses) {
            const PulseBoundOutcome outcome =
                PulseLowerBound(stepper, rules, 3, 2 * *least + 100, cells, {}, {});
            ASSERT_TRUE(outcome.bound.has_value());
            EXPECT_LE(*outcome.bound, *least);
            // Shared among threads, the search keeps the very same boxes.
            const PulseBoundOutcome shared =
                PulseLowerBound(stepper, rules, 3, 2 * *least + 100, cells, {}, {}, 3);
            EXPECT_EQ(shared.bound, outcome.bound);
            EXPECT_EQ(shared.steps, outcome.steps);
        }
        const PulseResult found = OptimisePulses(*state, limit, request, 3, {}, 60.0);
        ASSERT_TRUE(found.lowerBound.has_value());
        EXPECT_LE(*found.lowerBound, *least);
        EXPECT_LE(*least, found.motorDistance);
        EXPECT_GE(*found.lowerBound * 10, *least * 9); // within a tenth of the least
    }
}

// With time for a bound the plan's search reports the first half of the work and the bound the
// second: the fraction told never goes back.
TEST(PulseBound, ProgressNeverGoesBack) {
    const auto state = test::Hills(220.0, 1.0, 5.0, 2.0, 0.0);
    const int limit = test::SliderMaximum(*state);
    std::vector<double> told;
    SearchControl control;
    control.progress = [&told](double fraction) { told.push_back(fraction); };
    const PulseResult found =
        OptimisePulses(*state, limit, {0, 34.0, 0.0, Car{}, Objective::Figure}, 3, control, 60.0);
    ASSERT_TRUE(found.lowerBound.has_value());
    ASSERT_GE(told.size(), 3U);
    for (std::size_t i = 1; i < told.size(); ++i) {
        EXPECT_LE(told[i - 1], told[i]) << "report " << i;
    }
    EXPECT_EQ(told.back(), 1.0);
}

OptimiseRequest Request(int firstLapBox, double minAverageKmh, double minSpeedKmh = 0.0) {
    return {firstLapBox, minAverageKmh, minSpeedKmh, Car{}, Objective::Figure};
}

double Waves(double x) {
    return 0.8 * std::sin(2.0 * 2.0 * 3.141592653589793 * x / 70.0 + 0.3);
}
double Valley(double x) {
    return 0.05 * std::abs(x - 40.0);
}
double RampAndDrop(double x) {
    return x < 45.0 ? 0.03 * x : 0.03 * 45.0 - 0.04 * (x - 45.0);
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, TwoPulses,
    testing::Values(PairCase{"waves_standing", 70.0, Waves, Request(1, 22.0)},
                    // the first pulse starts past the line, the second on the next wave
                    PairCase{"waves_flying", 70.0, Waves, Request(0, 32.0, 15.0)},
                    PairCase{"waves_flying_too_fast", 70.0, Waves, Request(0, 34.0)},
                    PairCase{"valley_standing", 80.0, Valley, Request(1, 22.0, 15.0)},
                    PairCase{"valley_flying", 80.0, Valley, Request(0, 34.0)},
                    // coasting down the valley meets the average: no engine at all
                    PairCase{"valley_flying_coasting", 80.0, Valley, Request(0, 30.0, 25.0)},
                    PairCase{"ramp_standing", 75.0, RampAndDrop, Request(1, 16.0, 15.0)},
                    PairCase{"ramp_standing_fast", 75.0, RampAndDrop, Request(1, 22.0)},
                    PairCase{"ramp_flying", 75.0, RampAndDrop, Request(0, 29.0)}),
    [](const testing::TestParamInfo<PairCase>& info) { return info.param.name; });

} // namespace
} // namespace korlan

namespace korlan {
namespace {

using test::DefaultCircuit;

// On a standing start the first stretch starts at the line, so the plans of two pulses are the
// window's strategies: the exact search over them and the one over pulse plans agree, and the
// window's best strategy as a plan drives the very lap of the pulse answer's motor distance.
// On a flying lap the first pulse may start later, which only helps.
TEST(TwoPulsesOnTheDefaultCircuit, ReproduceTheWindowsBestStrategy) {
    const std::unique_ptr<ModGlobal> circuit = DefaultCircuit();
    const int limit = test::SliderMaximum(*circuit);
    for (const int box : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "box " << box);
        const OptimiseRequest request{box, 25.0, 15.0, Car{}, Objective::Figure};
        const OptimiseResult strategy = Optimise(*circuit, limit, request);
        const PulseResult pulses = OptimisePulses(*circuit, limit, request, 2);
        ASSERT_TRUE(strategy.feasible);
        ASSERT_TRUE(pulses.feasible);
        EXPECT_TRUE(pulses.proven);
        if (box == 1) {
            EXPECT_EQ(pulses.motorDistance, strategy.motorDistance);
        } else {
            EXPECT_LE(pulses.motorDistance, strategy.motorDistance);
        }
        const auto lap = std::make_unique<ModGlobal>(*circuit);
        SimulateLap(*lap, PlanOf(strategy.strategy), box, limit);
        EXPECT_EQ(lap->MotorDistance, strategy.motorDistance);
        EXPECT_EQ(lap->AverageSpeed * 3.6, strategy.averageSpeedKmh);
    }
}

// Stopped at any time, the search gives a plan that keeps every rule its finished answer keeps:
// the driver sheet finds no fault in it, on either start, with every pulse allowed.
TEST(PulsesOnTheDefaultCircuit, StoppedEarlyTheBestSoFarKeepsTheRules) {
    const std::unique_ptr<ModGlobal> circuit = DefaultCircuit();
    const int limit = test::SliderMaximum(*circuit);
    for (const int box : {1, 0}) {
        for (const double stopAt : {0.3, 0.55, 0.7, 0.9, 2.0}) {
            SCOPED_TRACE(testing::Message() << "box " << box << ", stopped at " << stopAt);
            std::atomic<bool> stop{false};
            SearchControl control;
            control.cancel = &stop;
            control.progress = [&stop, stopAt](double fraction) {
                stop = stop || fraction >= stopAt;
            };
            const OptimiseRequest request{box, 25.0, 15.0, Car{}};
            const PulseResult found =
                OptimisePulses(*circuit, limit, request, PulsePlan::MostPulses, control);
            if (stopAt > 1.0) {
                EXPECT_FALSE(found.cancelled);
            }
            // Past the first half the best plan of two pulses is known.
            ASSERT_TRUE(found.feasible || stopAt < 0.5);
            if (!found.feasible) {
                continue;
            }
            const LapJudgement judged = JudgeLap(*circuit, found.plan, box, limit, Car{});
            EXPECT_TRUE(judged.finishes);
            EXPECT_EQ(LapNoteText(judged, Car{}), "");
        }
    }
}

} // namespace
} // namespace korlan
