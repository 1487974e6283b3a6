#pragma once

#include "lapsimulation.h"
#include "lapstep.h"
#include "modglobal.h"
#include "strategy.h"

namespace korlan {

// The step loop of one lap, shared by the simulation that fills the state's tables and the
// per-step trace: both see the very same doubles. `onStep(at, engineOn)` runs after every step
// with the newest position and the engine state of that step. Only the run's own end (lap limit,
// stall or the last entry of the step table) is decided here; what the tables keep is the
// caller's business.
template <typename OnStep>
LapRun DriveLap(LapPosition& at, const Strategy& strategy, const StepModel& model,
                const Table<PointCount>& cumDistance, const Table<PointCount>& gradient,
                int lapLimit, OnStep&& onStep) {
    const int deactivation1 = strategy.deactivation1;
    const int activation2 = strategy.activation2;
    const int deactivation2 = strategy.deactivation2;
    LapRun run;
    for (;;) {
        // The engine state applies at the distance the step reaches.
        const bool engineOn = EngineOn(at.d + at.speed, deactivation1, activation2, deactivation2);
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

} // namespace korlan
