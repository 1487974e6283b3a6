#pragma once

#include "lapsimulation.h"
#include "lapstep.h"
#include "modglobal.h"
#include "strategy.h"

namespace korlan {

// The step loop of one lap, shared by the simulation that fills the state's tables and the
// per-step trace: both see the very same doubles. `engineOnAt(d)` tells the engine state at a
// distance (the strategy's or a pulse plan's: the only thing in which their laps differ).
// `onStep(at, engineOn)` runs after every step with the newest position and the engine state of
// that step. Only the run's own end (lap limit, stall or the last entry of the step table) is
// decided here; what the tables keep is the caller's business.
template <typename EngineOnAt, typename OnStep>
LapRun DriveLap(LapPosition& at, EngineOnAt&& engineOnAt, const StepModel& model,
                const Table<PointCount>& cumDistance, const Table<PointCount>& gradient,
                int lapLimit, OnStep&& onStep) {
    LapRun run;
    for (;;) {
        // The engine state applies at the distance the step reaches.
        const bool engineOn = engineOnAt(at.d + at.speed);
        StepOn(at, engineOn, model, cumDistance, gradient);
        onStep(static_cast<const LapPosition&>(at), engineOn);

        const bool goesOn = at.d < lapLimit && at.speed > 0;
        if (!goesOn) {
            break;
        }
        // The step table ends here: the lap is given up as not finished rather than run on
        // past StepSpeed(StepCount).
        if (at.n == StepCount) {
            run.stepLimitReached = true;
            break;
        }
    }
    run.stalled = at.speed <= 0;
    run.steps = at.n;
    run.distance = at.d;
    run.lastPoint = at.p;
    return run;
}

// The strategy's engine state at a distance, for DriveLap.
[[nodiscard]] inline auto EngineOnOf(const Strategy& strategy) {
    return [d1 = int{strategy.deactivation1}, a2 = int{strategy.activation2},
            d2 = int{strategy.deactivation2}](double d) { return EngineOn(d, d1, a2, d2); };
}

} // namespace korlan
