#pragma once

#include "lapstepper.h"

#include <optional>
#include <vector>

namespace korlan {

// A step of the run with the engine on from the start, at which the engine may first stop.
struct FirstCutOff {
    CarState car;          // before that step
    int deactivation1 = 0; // the least whole metre that the step reaches first
    // The widest window of the earlier steps, the earliest of equals. Deactivation1 and
    // Activation2 both inside it stop and restart the engine between two steps: the run is that
    // of a single burst, but the motor distance is smaller by the width of the window.
    std::optional<BoundaryWindow> widestEarlier;
};

// The run with the engine on from the start line: every strategy's run follows it up to the
// step that first reaches Deactivation1, so each step with a non-empty window is a cut-off.
// The optimiser and the trade-off front both search from these.
std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper);

} // namespace korlan
