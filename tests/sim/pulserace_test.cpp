#include "circuits.h"
#include "lapfigures.h"
#include "lapmix.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "modglobal.h"
#include "parallelloop.h"
#include "planrules.h"
#include "pulsefront.h"
#include "pulsejudge.h"
#include "pulseoptimiser.h"
#include "pulseplan.h"
#include "pulserace.h"
#include "raceplan.h"
#include "searchcontrol.h"
#include "shippedcircuit.h"
#include "smallcircuits.h"
#include "tradeoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace korlan {
namespace {

// ---- The race with pulse plans, on small circuits and the shipped one -------------------------

double Waves(double x) {
    return 0.8 * std::sin(2.0 * 2.0 * 3.141592653589793 * x / 70.0 + 0.3);
}
double RampAndDrop(double x) {
    return x < 45.0 ? 0.03 * x : 0.03 * 45.0 - 0.04 * (x - 45.0);
}

struct RaceCase {
    std::string name;
    std::function<std::unique_ptr<ModGlobal>()> circuit;
    RaceRequest request;
};

std::unique_ptr<ModGlobal> Small(double length, double (*height)(double)) {
    return test::StraightLap(test::EvenPoints(length), height);
}

class PulseRace : public testing::TestWithParam<RaceCase> {};

// Each lap's plan, driven by the lap model, gives the lap the plan reports, keeps the rules every
// search keeps and has at most the pulses asked for (none only on a flying lap).
void ExpectLapDrivesAsPlanned(const ModGlobal& track, int limit, const RaceRequest& request,
                              int firstLapBox, const RaceLap& lap, int mostPulses) {
    EXPECT_EQ(lap.strategy, Strategy{});
    EXPECT_LE(lap.pulses.pulses(), static_cast<std::size_t>(mostPulses));
    // No stretch at all: a flying lap that needs no engine.
    if (lap.pulses.pulses() > 0 || firstLapBox == 1) {
        EXPECT_TRUE(static_cast<bool>(CheckedPulsePlan(lap.pulses.stretches, limit)));
    }
    const auto state = std::make_unique<ModGlobal>(track);
    const LapRun run = SimulateLap(*state, lap.pulses, firstLapBox, limit, request.car);
    EXPECT_EQ(run.steps - 1, lap.lapTime);
    EXPECT_EQ(state->MotorDistance, lap.motorDistance);
    EXPECT_EQ(LapFigures(*state, request.car).fuel, lap.fuel);
    const LapStepper stepper(track, firstLapBox, limit, {0.0, request.minSpeedKmh}, request.car);
    EXPECT_TRUE(JudgePulsePlan(stepper,
                               PlanRules::For(firstLapBox, request.car, request.minSpeedKmh),
                               lap.pulses)
                    .has_value());
}

// The pulse race is a race of plans that drive as reported, within the time limit, and with two
// pulses or more never worse than the race of three-point strategies.
TEST_P(PulseRace, DrivesAsPlannedAndNeverLosesToTheStrategies) {
    const RaceCase& race = GetParam();
    const std::unique_ptr<ModGlobal> track = race.circuit();
    const int limit = test::SliderMaximum(*track);
    const RacePlan strategies = PlanRace(*track, limit, race.request);
    ASSERT_TRUE(strategies.feasible);
    for (const int pulses : {1, 2, 3, static_cast<int>(PulsePlan::MostPulses)}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const RacePlan plan = PlanPulseRace(*track, limit, race.request, pulses);
        EXPECT_FALSE(plan.cancelled);
        if (pulses >= 2) {
            ASSERT_TRUE(plan.feasible);
            EXPECT_LE(plan.motorDistance, strategies.motorDistance);
        }
        if (!plan.feasible) {
            continue;
        }
        EXPECT_EQ(plan.timeLimit, strategies.timeLimit);
        EXPECT_LE(static_cast<double>(plan.raceTime), plan.timeLimit);
        ExpectLapDrivesAsPlanned(*track, limit, race.request, 1, plan.firstLap, pulses);
        std::int64_t time = plan.firstLap.lapTime;
        std::int64_t motor = plan.firstLap.motorDistance;
        int laps = 1;
        for (const RaceLapGroup& group : plan.flyingLaps) {
            ExpectLapDrivesAsPlanned(*track, limit, race.request, 0, group.lap, pulses);
            time += std::int64_t{group.count} * group.lap.lapTime;
            motor += std::int64_t{group.count} * group.lap.motorDistance;
            laps += group.count;
        }
        EXPECT_EQ(laps, plan.laps);
        EXPECT_EQ(time, plan.raceTime);
        EXPECT_EQ(motor, plan.motorDistance);
    }
}

// The race of the least engine-on distance, each lap on its own: what the pulse searches rank.
RaceRequest Race(int laps, double minAverageKmh, double minSpeedKmh = 15.0) {
    return {laps, minAverageKmh, minSpeedKmh, Car{}, Objective::Figure};
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, PulseRace,
    testing::Values(RaceCase{"waves", [] { return Small(70.0, Waves); }, Race(4, 22.0)},
                    // no minimum speed: the slow laps of few pulses are allowed too
                    RaceCase{"ramp", [] { return Small(75.0, RampAndDrop); }, Race(3, 18.0, 0.0)},
                    RaceCase{"shipped", [] { return test::DefaultCircuit(); }, Race(6, 25.0)}),
    [](const testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

// Stopped at any point, the race is one of pulse plans found so far (never the strategies'
// plans) that drives as planned, or none, and it says that it was stopped; a stop that comes too
// late to stop anything leaves the whole answer.
TEST(PulseRaceStopped, GivesTheBestPlanOfTheLapsFoundSoFar) {
    const std::unique_ptr<ModGlobal> track = Small(70.0, Waves);
    const int limit = test::SliderMaximum(*track);
    const RaceRequest request = Race(4, 22.0);
    const RacePlan whole = PlanPulseRace(*track, limit, request, 4);
    int stopped = 0;
    int stoppedWithPlan = 0;
    for (const double stopAt : {0.0, 0.2, 0.4, 0.6, 0.9}) {
        SCOPED_TRACE(testing::Message() << "stopped at " << stopAt);
        std::atomic<bool> stop{false};
        SearchControl control;
        control.cancel = &stop;
        control.threads = 1;
        control.progress = [&stop, stopAt](double fraction) {
            if (fraction >= stopAt) {
                stop = true;
            }
        };
        const RacePlan plan = PlanPulseRace(*track, limit, request, 4, control);
        stopped += plan.cancelled ? 1 : 0;
        if (!plan.cancelled) {
            EXPECT_EQ(plan.firstLap, whole.firstLap);
            EXPECT_EQ(plan.flyingLaps, whole.flyingLaps);
            continue;
        }
        if (!plan.feasible) {
            continue;
        }
        ++stoppedWithPlan;
        EXPECT_LE(static_cast<double>(plan.raceTime), plan.timeLimit);
        ExpectLapDrivesAsPlanned(*track, limit, request, 1, plan.firstLap, 4);
        for (const RaceLapGroup& group : plan.flyingLaps) {
            ExpectLapDrivesAsPlanned(*track, limit, request, 0, group.lap, 4);
        }
    }
    EXPECT_GE(stopped, 3);
    EXPECT_GE(stoppedWithPlan, 1);
}

// ---- The front of pulse plans ------------------------------------------------------------------

// On a standing start a plan of two pulses starts at the line, so it is a strategy: the front of
// two pulses is the exact front of the strategies, pair for pair. On a flying lap the first pulse
// may start later, which only helps; and every front runs by lap time with less engine each time.
TEST(PulseFront, MatchesTheStrategiesWhereTheyAreThePlansAndBeatsThemElsewhere) {
    const std::unique_ptr<ModGlobal> track = Small(70.0, Waves);
    const int limit = test::SliderMaximum(*track);
    for (const int box : {1, 0}) {
        for (const int pulses : {2, 4}) {
            SCOPED_TRACE(testing::Message() << "box " << box << ", " << pulses << " pulses");
            const FrontRequest lap{box, 15.0, Car{}};
            const TradeOffFront strategies = ComputeFront(*track, limit, lap);
            const TradeOffFront front =
                ComputePulseFront(*track, limit, strategies, {lap, pulses, 15.0});
            ASSERT_FALSE(front.points.empty());
            for (std::size_t i = 1; i < front.points.size(); ++i) {
                EXPECT_LT(front.points[i - 1].lapTime, front.points[i].lapTime);
                EXPECT_GT(front.points[i - 1].motorDistance, front.points[i].motorDistance);
            }
            for (const FrontPoint& point : strategies.points) {
                bool matched = false;
                for (const FrontPoint& pulse : front.points) {
                    matched = matched || (pulse.lapTime <= point.lapTime &&
                                          pulse.motorDistance <= point.motorDistance);
                }
                EXPECT_TRUE(matched) << point.lapTime << " s, " << point.motorDistance << " m";
            }
            if (box == 1 && pulses == 2) {
                ASSERT_EQ(front.points.size(), strategies.points.size());
                for (std::size_t i = 0; i < front.points.size(); ++i) {
                    EXPECT_EQ(front.points[i].lapTime, strategies.points[i].lapTime);
                    EXPECT_EQ(front.points[i].motorDistance, strategies.points[i].motorDistance);
                }
            }
        }
    }
}

// The work a front reports holds the exact search's steps as well as the label search's.
TEST(PulseFront, CountsTheStepsOfEverySearchItRuns) {
    const std::unique_ptr<ModGlobal> track = Small(70.0, Waves);
    const int limit = test::SliderMaximum(*track);
    const FrontRequest lap{0, 15.0, Car{}};
    SearchControl control;
    control.threads = 1; // so that the searches' work does not hang on the threads' timing
    const TradeOffFront strategies = ComputeFront(*track, limit, lap, control);
    PulseFrontRequest request{lap, 4, 15.0};
    request.exactPairs = false;
    const TradeOffFront labelsOnly = ComputePulseFront(*track, limit, strategies, request, control);
    request.exactPairs = true;
    const TradeOffFront both = ComputePulseFront(*track, limit, strategies, request, control);
    // The front's exact search of two pulses weighs engine-on distance, as its fronts do.
    const PulseResult exact =
        OptimisePulses(*track, limit, {0, 0.0, 15.0, Car{}, Objective::Figure}, 2, control);
    ASSERT_GT(exact.stepsSimulated, 0U);
    EXPECT_EQ(both.stepsSimulated, labelsOnly.stepsSimulated + exact.stepsSimulated);
}

// ---- The threads of the searches ---------------------------------------------------------------

// Each index on a thread of its own when there are threads enough: a search control's 0 (every
// caller's) asks for one per processor, so the pulse race's two kinds of lap run side by side.
TEST(ParallelLoop, ZeroThreadsIsOnePerProcessor) {
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "one processor";
    }
    std::mutex mutex;
    std::condition_variable arrived;
    int running = 0;
    bool together = true;
    ForEachIndex(2, 0, [&](std::size_t /*i*/, bool /*reports*/) {
        std::unique_lock<std::mutex> lock(mutex);
        ++running;
        arrived.notify_all();
        // Alone, the first index waits in vain: the second runs only after it.
        together = arrived.wait_for(lock, std::chrono::seconds(30), [&] { return running == 2; }) &&
                   together;
        return true;
    });
    EXPECT_TRUE(together);
}

// ---- Ties between equal laps -------------------------------------------------------------------

PulsePlan Plan(std::vector<PulseStretch> stretches) {
    return PulsePlan{std::move(stretches)};
}

FrontPoint PlanPoint(int lapTime, std::int32_t motorDistance, PulsePlan plan) {
    FrontPoint point{lapTime, motorDistance, Strategy{}, 0.0, motorDistance / 1000.0};
    point.plan = std::move(plan);
    return point;
}

// Of laps equal in time and engine, the mix and the race take the fewest pulses, then the
// smaller plan, whichever comes first in the front.
TEST(PulseRaceTies, FewerPulsesThenTheSmallerPlan) {
    struct Case {
        PulsePlan a;
        PulsePlan b;
        PulsePlan chosen;
    };
    const PulsePlan one = Plan({{10, 40}});
    const PulsePlan oneLater = Plan({{12, 42}});
    const PulsePlan two = Plan({{0, 10}, {20, 40}});
    for (const Case& tie : {Case{two, one, one}, Case{one, two, one}, Case{oneLater, one, one},
                            Case{one, oneLater, one}}) {
        const std::vector<FrontPoint> points{PlanPoint(20, 30, tie.a), PlanPoint(20, 30, tie.b),
                                             PlanPoint(30, 10, Plan({{50, 60}}))};
        const std::optional<LapMix> mix = LapMixer(points).Best(2, 40, 1000);
        ASSERT_TRUE(mix.has_value());
        ASSERT_EQ(mix->groups.size(), 1U);
        EXPECT_EQ(mix->groups.front().point.plan, tie.chosen);

        TradeOffFront first;
        first.points = {points[0], points[1]};
        TradeOffFront flying;
        flying.points = points;
        const RacePlan race = PlanRace(first, flying, 100, {3, 0.0, 0.0, Car{}});
        ASSERT_TRUE(race.feasible);
        EXPECT_EQ(race.firstLap.pulses, tie.chosen);
        ASSERT_EQ(race.flyingLaps.size(), 1U);
        EXPECT_EQ(race.flyingLaps.front().lap.pulses, Plan({{50, 60}}));
    }
}

} // namespace
} // namespace korlan
