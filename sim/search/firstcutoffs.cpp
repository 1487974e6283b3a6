#include "firstcutoffs.h"

namespace korlan {

std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper) {
    std::vector<FirstCutOff> cutOffs;
    std::optional<BoundaryWindow> widest;
    CarState car = stepper.Start();
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty()) {
            cutOffs.push_back({car, window.lo, widest});
            if (!widest || window.hi - window.lo > widest->hi - widest->lo) {
                widest = window;
            }
        }
        // Beyond the end of this run every Deactivation1 gives the same run: no new cut-off.
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

} // namespace korlan
