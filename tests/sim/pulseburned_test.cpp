#include "energybound.h"
#include "lapenergy.h"
#include "lapstepper.h"
#include "laptrace.h"
#include "modglobal.h"
#include "optimiser.h"
#include "planrules.h"
#include "pulsecost.h"
#include "pulsegap.h"
#include "pulsejudge.h"
#include "pulseoptimiser.h"
#include "pulseplan.h"
#include "shippedcircuit.h"
#include "smallcircuits.h"
#include "stepplan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

// A lap of 150 to 250 m on rolling hills.
struct HillLap {
    double length, amplitude, waves, phase, climb;
};

std::unique_ptr<ModGlobal> Make(const HillLap& lap) {
    return test::Hills(lap.length, lap.amplitude, lap.waves, lap.phase, lap.climb);
}

// An engine start dear enough to be worth several steps of the engine.
Car DearStarts() {
    Car car;
    car.engineStartEnergyJ = 1500.0;
    return car;
}

struct BurnCase {
    std::string name;
    HillLap lap;
    OptimiseRequest request;
};

void PrintTo(const BurnCase& c, std::ostream* out) {
    *out << c.name;
}

// What ranks a lap by the fuel it burns: the price, then the starts, then the distance driven
// under power, then the lap's steps.
struct Burn {
    double price = std::numeric_limits<double>::infinity();
    int starts = 0;
    double onMetres = 0.0;
    int steps = 0;

    [[nodiscard]] bool Beats(const Burn& than) const {
        if (price != than.price) {
            return price < than.price;
        }
        if (starts != than.starts) {
            return starts < than.starts;
        }
        if (onMetres != than.onMetres) {
            return onMetres < than.onMetres;
        }
        return steps < than.steps;
    }
};

// Every lap of engine on and off steps with at most `mostPulses` runs of engine-on steps, each
// made its cheapest plan and judged as the searches judge plans; the best by the fuel burned.
std::optional<Burn> ExhaustiveBurn(const LapStepper& stepper, const PlanRules& rules,
                                   const PulseCost& cost, int mostPulses) {
    std::optional<Burn> best;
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
                            JudgePulsePlan(stepper, rules, *plan)) {
                        const Burn burn{judged->Price(cost), judged->starts, judged->onMetres,
                                        judged->steps};
                        if (!best || burn.Beats(*best)) {
                            best = burn;
                        }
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

// The least engine-on steps of every lap on from a car that keeps the engine start rules, or
// nothing when none finishes; at every car on the way, the energy bound must claim no more.
std::optional<int> CheckBoundOnEveryCar(const LapStepper& stepper, const PlanRules& rules,
                                        const EnergyBound& bound, int mostRuns,
                                        std::uint64_t& cars) {
    const auto visit = [&](const auto& self, const CarState& car, bool wasOn,
                           int runs) -> std::optional<int> {
        std::optional<int> least;
        for (const bool on : {false, true}) {
            const bool first = car.n == 1;
            if ((first && rules.powerFromTheLine && !on) ||
                (on && !wasOn && (runs == mostRuns || !(first || rules.MayStart(car))))) {
                continue;
            }
            CarState next = car;
            const StepOutcome outcome = stepper.Step(next, on);
            if (outcome == StepOutcome::Failed ||
                (outcome == StepOutcome::Finished && !rules.Counts(next))) {
                continue;
            }
            std::optional<int> more = 0;
            if (outcome == StepOutcome::Going) {
                more = self(self, next, on, runs + (on && !wasOn ? 1 : 0));
            }
            if (more) {
                least = std::min(least.value_or(*more + (on ? 1 : 0)), *more + (on ? 1 : 0));
            }
        }
        ++cars;
        if (least) {
            EXPECT_LE(bound.LeastOnSteps(car), *least)
                << "step " << car.n << " at " << car.d << " m, " << car.speed << " m/s";
        }
        return least;
    };
    return visit(visit, stepper.Start(), false, 0);
}

class BurnedPulses : public testing::TestWithParam<BurnCase> {};

// With one or two pulses the search of the least fuel burned is exact: the best of every lap of
// engine on and off steps with at most that many runs, by the fuel, then the starts, the
// distance under power and the lap time; proven, with the answer's fuel as its bound, and the
// figures it gives are those of its lap.
TEST_P(BurnedPulses, OneOrTwoAreTheBestOfEveryLapOfSteps) {
    const BurnCase& c = GetParam();
    const auto state = Make(c.lap);
    const int limit = test::SliderMaximum(*state);
    const LapStepper stepper(*state, c.request.firstLapBox, limit,
                             {c.request.minAverageKmh, c.request.minSpeedKmh}, c.request.car);
    const PlanRules rules =
        PlanRules::For(c.request.firstLapBox, c.request.car, c.request.minSpeedKmh);
    const PulseCost cost = PulseCost::For(Objective::Burned, c.request.car);
    for (const int pulses : {1, 2}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const std::optional<Burn> exhaustive = ExhaustiveBurn(stepper, rules, cost, pulses);
        const PulseResult found = OptimisePulses(*state, limit, c.request, pulses);
        ASSERT_EQ(found.feasible, exhaustive.has_value());
        if (!exhaustive) {
            continue;
        }
        const std::optional<JudgedPlan> judged = JudgePulsePlan(stepper, rules, found.plan);
        ASSERT_TRUE(judged.has_value());
        EXPECT_EQ(judged->Price(cost), exhaustive->price);
        EXPECT_EQ(judged->starts, exhaustive->starts);
        EXPECT_EQ(judged->onMetres, exhaustive->onMetres);
        EXPECT_EQ(judged->steps, exhaustive->steps);
        EXPECT_TRUE(found.proven);
        ASSERT_TRUE(found.burnedLowerBound.has_value());
        EXPECT_EQ(*found.burnedLowerBound, found.fuelBurned);

        // The figures are a count over the lap's own trace.
        const LapTrace trace =
            TraceLap(*state, found.plan, c.request.firstLapBox, limit, c.request.car);
        int onSteps = 0;
        int starts = 0;
        double onMetres = 0.0;
        for (std::size_t i = 1; i < trace.steps.size(); ++i) {
            if (trace.steps[i].engineOn) {
                ++onSteps;
                starts += i == 1 || !trace.steps[i - 1].engineOn ? 1 : 0;
                onMetres += trace.steps[i].distance - trace.steps[i - 1].distance;
            }
        }
        EXPECT_EQ(found.engineOnSeconds, onSteps);
        EXPECT_EQ(found.engineStarts, starts);
        EXPECT_NEAR(found.engineOnMetres, onMetres, 1e-9);
        EXPECT_EQ(found.fuelBurned, FuelBurned(c.request.car, onSteps, starts));
    }
}

// The energy balance claims no more engine than the least that any lap from each car needs, on
// every car of every lap with up to three runs; the search with more pulses reports it, never
// above the best of every lap of steps, never worse than two pulses, and proven only when the
// bound meets its answer.
TEST_P(BurnedPulses, TheEnergyBoundHoldsOnEveryCarAndMorePulsesNeverDoWorse) {
    const BurnCase& c = GetParam();
    const auto state = Make(c.lap);
    const int limit = test::SliderMaximum(*state);
    const LapStepper stepper(*state, c.request.firstLapBox, limit,
                             {c.request.minAverageKmh, c.request.minSpeedKmh}, c.request.car);
    const PlanRules rules =
        PlanRules::For(c.request.firstLapBox, c.request.car, c.request.minSpeedKmh);
    const EnergyBound bound(stepper, rules);
    std::uint64_t cars = 0;
    const std::optional<int> least = CheckBoundOnEveryCar(stepper, rules, bound, 3, cars);
    ASSERT_GT(cars, 0U);
    if (least) {
        EXPECT_LE(bound.LeastLapOnSteps(), *least);
    }

    const PulseCost cost = PulseCost::For(Objective::Burned, c.request.car);
    const std::optional<Burn> three = ExhaustiveBurn(stepper, rules, cost, 3);
    PulseResult fewer = OptimisePulses(*state, limit, c.request, 2);
    for (const int pulses : {3, 4, 8}) {
        SCOPED_TRACE(testing::Message() << pulses << " pulses");
        const PulseResult found = OptimisePulses(*state, limit, c.request, pulses);
        ASSERT_EQ(found.feasible, fewer.feasible);
        if (!found.feasible) {
            continue;
        }
        EXPECT_LE(found.fuelBurned, fewer.fuelBurned);
        ASSERT_TRUE(found.burnedLowerBound.has_value());
        EXPECT_LE(*found.burnedLowerBound, found.fuelBurned);
        ASSERT_TRUE(three.has_value());
        EXPECT_LE(*found.burnedLowerBound * c.request.car.fuelEnergy, three->price * (1 + 1e-12));
        EXPECT_EQ(found.proven, *found.burnedLowerBound >= found.fuelBurned);
        ASSERT_TRUE(PulseGapPercent(found).has_value());
        EXPECT_GE(*PulseGapPercent(found), 0.0);
        fewer = found;
    }
}

OptimiseRequest Burned(int firstLapBox, double minAverageKmh, double minSpeedKmh,
                       const Car& car = Car{}) {
    return {firstLapBox, minAverageKmh, minSpeedKmh, car, Objective::Burned};
}

INSTANTIATE_TEST_SUITE_P(
    HillLaps, BurnedPulses,
    testing::Values(
        BurnCase{"level_standing", {150.0, 0.0, 0.0, 0.0, 0.0}, Burned(1, 24.0, 15.0)},
        BurnCase{"level_flying", {150.0, 0.0, 0.0, 0.0, 0.0}, Burned(0, 30.0, 15.0)},
        BurnCase{"waves_flying", {180.0, 1.5, 3.0, 0.3, 0.0}, Burned(0, 31.0, 15.0)},
        BurnCase{"waves_flying_dear_starts",
                 {180.0, 1.5, 3.0, 0.3, 0.0},
                 Burned(0, 31.0, 15.0, DearStarts())},
        BurnCase{"waves_standing_dear_starts",
                 {200.0, 2.5, 2.0, 1.1, 0.0},
                 Burned(1, 25.0, 15.0, DearStarts())},
        BurnCase{"climb_flying_no_min_speed", {220.0, 1.0, 5.0, 2.0, 0.01}, Burned(0, 30.0, 0.0)},
        BurnCase{"hills_standing", {250.0, 3.0, 3.0, 0.0, 0.0}, Burned(1, 26.0, 15.0)}),
    [](const testing::TestParamInfo<BurnCase>& info) { return info.param.name; });

// More pulses never give a worse plan, whatever the objective: on generated circuits (every K)
// and the default one (up to four), the answer for K is no worse than for K - 1.
TEST(MorePulses, NeverGiveAWorsePlan) {
    struct Lap {
        std::unique_ptr<ModGlobal> track;
        int firstLapBox;
        double minAverageKmh;
        int mostPulses;
    };
    constexpr int Most = static_cast<int>(PulsePlan::MostPulses);
    std::vector<Lap> laps;
    laps.push_back({Make({240.0, 5.0, 1.5, 2.0, 0.01}), 0, 30.0, Most});
    laps.push_back({Make({260.0, 0.5, 3.0, 0.5, 0.01}), 1, 25.0, Most});
    laps.push_back({test::DefaultCircuit(), 0, 25.0, 4});
    for (const Lap& lap : laps) {
        const int limit = test::SliderMaximum(*lap.track);
        for (const Objective objective : {Objective::Burned, Objective::Figure}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << ", box " << lap.firstLapBox
                                            << ", objective " << static_cast<int>(objective));
            const OptimiseRequest request{lap.firstLapBox, lap.minAverageKmh, 15.0, Car{},
                                          objective};
            const PulseCost cost = PulseCost::For(objective, Car{});
            std::optional<double> fewer;
            for (int pulses = 1; pulses <= lap.mostPulses; ++pulses) {
                const PulseResult found = OptimisePulses(*lap.track, limit, request, pulses);
                ASSERT_TRUE(found.feasible) << pulses << " pulses";
                const double price =
                    cost.Of(found.motorDistance, found.engineOnSeconds, found.engineStarts);
                if (fewer) {
                    EXPECT_LE(price, *fewer) << pulses << " pulses";
                }
                fewer = price;
            }
        }
    }
}

} // namespace
} // namespace korlan
