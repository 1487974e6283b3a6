#pragma once

#include "lapstepper.h"
#include "planrules.h"
#include "runcost.h"
#include "strategy.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korlan {

// A step of the run with the engine on from the start, at which the engine may first stop.
struct FirstCutOff {
    CarState car;          // before that step
    int deactivation1 = 0; // the least whole metre that the step reaches first
    // Where the first stretch starts: the start line for the window's strategies; the first
    // stretch of a pulse plan may start further on.
    int firstStart = 0;
    // A burst from the line may start anywhere in the first step's window: [0, A2, D1] drives as
    // [D1, D1, D1], with less engine. The latest such A2 that keeps the stretch as long as that
    // step. (A pause inside a later step's window would leave that step's engine running: no plan
    // has one.)
    int burstStart = 0;
    // The steps of its run that drive with the engine on, up to `car`: the first stretch's.
    int engineOnSteps = 0;

    // The smallest strategy of the least motor distance whose run is the single burst.
    [[nodiscard]] Strategy SingleBurst() const {
        if (firstStart == 0) {
            return Strategy::Metres(0, burstStart, deactivation1);
        }
        return Strategy::Metres(deactivation1, deactivation1, deactivation1);
    }
    [[nodiscard]] std::int64_t SingleBurstMotorDistance() const {
        return SingleBurst().MotorDistance() - firstStart;
    }
    // The engine-on distance of the first stretch, up to Deactivation1.
    [[nodiscard]] std::int64_t FirstStretch() const { return deactivation1 - firstStart; }
    // The engine starts of the first stretch: the line is crossed with the engine off.
    [[nodiscard]] int FirstStarts() const { return engineOnSteps > 0 ? 1 : 0; }
    [[nodiscard]] RunCost SingleBurstCost() const {
        return {engineOnSteps, FirstStarts(), SingleBurstMotorDistance()};
    }
    // The cost of a run whose second burst drives `burstSteps` steps with the engine on and
    // runs `stretch` metres: the burst starts the engine once more, after the coast.
    [[nodiscard]] RunCost WithSecondBurst(std::int64_t burstSteps, std::int64_t stretch) const {
        return {engineOnSteps + burstSteps, FirstStarts() + 1, FirstStretch() + stretch};
    }
};

// The run with the engine on from the start line: every strategy's run follows it up to the
// step that first reaches Deactivation1, so each step with a non-empty window is a cut-off, but
// for the first step when the rules want the engine to run there. The optimiser and the
// trade-off front both search from these.
std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper, const PlanRules& rules);

// The cut-offs of a first stretch that starts in the window of the step after `from` (the car
// before the engine's first step), each as short as the windows and the least stretch allow,
// the latest start of equals: the first stretch of a pulse plan, which need not start at the
// line.
std::vector<FirstCutOff> FreeCutOffs(const LapStepper& stepper, const CarState& from);

} // namespace korlan
