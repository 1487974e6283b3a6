#include "firstcutoffs.h"

#include <algorithm>

namespace korlan {

namespace {

// A window of the powered run and the least stretch of a burst whose first step it is.
struct PoweredStep {
    BoundaryWindow window;
    std::int64_t leastStretch = 0;
};

std::optional<BoundaryWindow> WidestGap(const std::vector<PoweredStep>& earlier,
                                        int deactivation1) {
    std::optional<BoundaryWindow> widest;
    for (const PoweredStep& step : earlier) {
        const std::int64_t latest =
            std::min<std::int64_t>(step.window.hi, deactivation1 - step.leastStretch);
        const int activation2 = static_cast<int>(std::max<std::int64_t>(step.window.lo, latest));
        if (!widest || activation2 - step.window.lo > widest->hi - widest->lo) {
            widest = BoundaryWindow{step.window.lo, activation2};
        }
    }
    return widest;
}

} // namespace

std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper, const PlanRules& rules) {
    std::vector<FirstCutOff> cutOffs;
    std::vector<PoweredStep> earlier;
    CarState car = stepper.Start();
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty()) {
            if (!(rules.powerFromTheLine && car.n == 1)) {
                cutOffs.push_back({car, window.lo, WidestGap(earlier, window.lo)});
            }
            earlier.push_back({window, LeastStretch(car.speed)});
        }
        // Beyond the end of this run every Deactivation1 gives the same run: no new cut-off.
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

} // namespace korlan
