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
    for (;;) {
        const double at = car.d + car.speed;
        while (next < stretches.size() && at >= stretches[next].end) {
            ++next;
        }
        const bool on = next < stretches.size() && at >= stretches[next].start;
        if (car.n == 1) {
            if (rules.powerFromTheLine && !on) {
                return std::nullopt;
            }
        } else if (on && !wasOn && !rules.MayStart(car)) {
            return std::nullopt;
        }
        if (on && !entered[next]) {
            entered[next] = true;
            if (ShorterThanItsStep(static_cast<double>(stretches[next].length()), car.speed) ||
                (next > 0 && ShorterThanItsStep(static_cast<double>(stretches[next].start -
                                                                    stretches[next - 1].end),
                                                car.speed))) {
                return std::nullopt;
            }
        }
        const StepOutcome outcome = stepper.Step(car, on);
        if (outcome == StepOutcome::Failed) {
            return std::nullopt;
        }
        if (outcome == StepOutcome::Finished) {
            if (!rules.Counts(car)) {
                return std::nullopt;
            }
            return JudgedPlan{plan.MotorDistance(), car.average, car.n};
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
