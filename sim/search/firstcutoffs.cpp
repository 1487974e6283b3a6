/*
 * Walks the run with the engine on, step by step, and records a cut-off at each step whose
 * boundary window is not empty: a place where the engine may first stop. FirstCutOffs starts from
 * the stepper's start. FreeCutOffs starts from a given car and measures each stretch against the
 * window of that car's first step. Both end once the next step would reach the lap limit or the
 * stepper reports anything but Going.
 */
#include "firstcutoffs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korlan {

std::vector<FirstCutOff> FreeCutOffs(const LapStepper& stepper, const CarState& from) {
    std::vector<FirstCutOff> cutOffs;
    const BoundaryWindow start = stepper.NextWindow(from);
    const std::int64_t least = LeastStretch(from.speed);
    CarState car = from;
    // The first engine step is taken only when its window is not empty and it stays short of the
    // lap limit, so the loop begins after that step.
    if (start.empty() || car.d + car.speed >= stepper.lapLimit() ||
        stepper.Step(car, true) != StepOutcome::Going) {
        return cutOffs;
    }
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty()) {
            if (const std::optional<SecondStretch> first =
                    ShortestSecondStretch(start, window, least)) {
                cutOffs.push_back(
                    {car, first->deactivation2, first->activation2, 0, car.n - from.n});
            }
        }
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper, const PlanRules& rules) {
    std::vector<FirstCutOff> cutOffs;
    CarState car = stepper.Start();
    const BoundaryWindow first = stepper.NextWindow(car);
    const std::int64_t firstLeast = LeastStretch(car.speed);
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty() && !(rules.powerFromTheLine && car.n == 1)) {
            // The burst start is the window's low end less the start speed's least stretch,
            // clamped to [0, the first window's hi]; e.g. lo 40, least 15, first.hi 10 gives 25,
            // clamped to 10.
            const std::int64_t burstStart =
                std::clamp<std::int64_t>(window.lo - firstLeast, 0, std::max(first.hi, 0));
            cutOffs.push_back({car, window.lo, 0, static_cast<int>(burstStart), car.n - 1});
        }
        // Beyond the end of this run every Deactivation1 gives the same run: no new cut-off.
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

} // namespace korlan
