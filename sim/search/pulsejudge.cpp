/*
 * Steps a plan's lap with the engine on wherever the stretches say, rejects it at the first broken
 * plan rule or failed step, and tallies its engine-on steps, starts and engine-on metres into a
 * JudgedPlan. The two PlanRanks then order judged plans: the plain one by motor distance, and the
 * cost-aware one by the fuel price when the cost burns fuel, otherwise handing over to the plain
 * one.
 */
#include "pulsejudge.h"

#include <cstddef>
#include <vector>

namespace korlan {

std::optional<JudgedPlan> JudgePulsePlan(const LapStepper& stepper, const PlanRules& rules,
                                         const PulsePlan& plan) {
    const std::vector<PulseStretch>& stretches = plan.stretches;
    std::vector<bool> entered(stretches.size(), false);
    std::size_t next = 0; // the first stretch that does not end at or before the car
    CarState car = stepper.Start();
    bool wasOn = false;
    JudgedPlan judged;
    for (;;) {
        // The engine is on for this step when the point the step reaches, d + speed, lies in
        // [start, end) of the first stretch not already passed; e.g. start 10, end 20, d 8, speed
        // 3 gives 11, so on. `next` only moves forward, so the stretches must come in order.
        const double at = car.d + car.speed;
        while (next < stretches.size() && at >= stretches[next].end) {
            ++next;
        }
        const bool on = next < stretches.size() && at >= stretches[next].start;
        // On the first step only the power-from-the-line rule applies; the start-speed rule is
        // skipped there.
        if (car.n == 1) {
            if (rules.powerFromTheLine && !on) {
                return std::nullopt;
            }
        } else if (on && !wasOn && !rules.MayStart(car)) {
            return std::nullopt;
        }
        // Each stretch and the pause before it are checked once, against the speed of the step
        // where the engine first runs in it.
        if (on && !entered[next]) {
            entered[next] = true;
            if (ShorterThanItsStep(static_cast<double>(stretches[next].length()), car.speed) ||
                (next > 0 && ShorterThanItsStep(static_cast<double>(stretches[next].start -
                                                                    stretches[next - 1].end),
                                                car.speed))) {
                return std::nullopt;
            }
        }
        if (on) {
            ++judged.onSteps;
            // wasOn starts false, so an engine on from the first step counts as one start.
            judged.starts += wasOn ? 0 : 1;
            judged.onMetres += car.speed;
        }
        const StepOutcome outcome = stepper.Step(car, on);
        if (outcome == StepOutcome::Failed) {
            return std::nullopt;
        }
        if (outcome == StepOutcome::Finished) {
            if (!rules.Counts(car)) {
                return std::nullopt;
            }
            judged.motorDistance = plan.MotorDistance();
            judged.average = car.average;
            judged.steps = car.n;
            return judged;
        }
        wasOn = on;
    }
}

bool PlanRanks(const PulsePlan& better, const JudgedPlan& betterLap, const PulsePlan& than,
               const JudgedPlan& thanLap) {
    if (betterLap.motorDistance != thanLap.motorDistance) {
        return betterLap.motorDistance < thanLap.motorDistance;
    }
    if (better.pulses() != than.pulses()) {
        return better.pulses() < than.pulses();
    }
    if (betterLap.average != thanLap.average) {
        return betterLap.average > thanLap.average;
    }
    return better.stretches < than.stretches;
}

} // namespace korlan

namespace korlan {

bool PlanRanks(const PulsePlan& better, const JudgedPlan& betterLap, const PulsePlan& than,
               const JudgedPlan& thanLap, const PulseCost& cost) {
    if (!cost.burned()) {
        return PlanRanks(better, betterLap, than, thanLap);
    }
    const double price = betterLap.Price(cost);
    const double thanPrice = thanLap.Price(cost);
    if (price != thanPrice) {
        return price < thanPrice;
    }
    if (betterLap.starts != thanLap.starts) {
        return betterLap.starts < thanLap.starts;
    }
    if (betterLap.onMetres != thanLap.onMetres) {
        return betterLap.onMetres < thanLap.onMetres;
    }
    if (betterLap.steps != thanLap.steps) {
        return betterLap.steps < thanLap.steps;
    }
    // The same steps: a stretch split where a step leaves a gap saves no fuel.
    if (better.pulses() != than.pulses()) {
        return better.pulses() < than.pulses();
    }
    // Every fuel tie-break is equal, so the plain order settles it.
    return PlanRanks(better, betterLap, than, thanLap);
}

} // namespace korlan
