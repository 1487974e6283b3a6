#include "lapsimulation.h"

#include "lapstep.h"

namespace korlan {

bool EngineOn(double d, int deactivation1, int activation2, int deactivation2) {
    if (d < deactivation1) {
        return true;
    }
    if (d < activation2) {
        return false;
    }
    return d < deactivation2;
}

LapRun SimulateLap(ModGlobal& state, int firstLapBox, int lapLimit, const Car& car) {
    const int deactivation1 = state.Deactivation1;
    const int activation2 = state.Activation2;
    const int deactivation2 = state.Deactivation2;

    const StepModel model(car);
    LapPosition at;
    at.speed = car.StartSpeed(firstLapBox);
    state.StepSpeed(1) = at.speed;
    state.PointSpeed(1) = at.speed;
    state.MotorDistance = deactivation1 + (deactivation2 - activation2);

    LapRun run;
    for (;;) {
        // The engine state applies at the distance the step reaches.
        const bool engineOn = EngineOn(at.d + at.speed, deactivation1, activation2, deactivation2);
        StepOn(at, engineOn, model, state.CumDistance, state.Gradient);
        state.StepSpeed.growTo(at.n);
        state.StepSpeed(at.n) = at.speed;
        state.PointSpeed(at.p) = at.speed;
        state.PointSpeed(at.p + 1) = at.speed;

        const bool goesOn = at.d < lapLimit && at.speed > 0;
        if (!goesOn) {
            break;
        }
        // The step table ends here: the lap is given up as not finished rather than run on
        // past StepSpeed(StepCount). Every point the car has not reached, p + 1 included, is
        // cleared, so PointSpeed(100) is 0 and no figure counts it as a finished lap.
        if (at.n == StepCount) {
            run.stepLimitReached = true;
            for (int k = at.p + 1; k <= PointCount; ++k) {
                state.PointSpeed(k) = 0.0;
            }
            break;
        }
    }

    run.stalled = at.speed <= 0;
    if (run.stalled) {
        for (int k = at.p; k <= PointCount; ++k) {
            state.PointSpeed(k) = 0.0;
        }
    }
    state.AverageSpeed = at.average;
    run.steps = at.n;
    run.distance = at.d;
    run.lastPoint = at.p;
    return run;
}

} // namespace korlan
