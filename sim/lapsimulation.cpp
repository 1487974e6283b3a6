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

LapRun SimulateLap(ModGlobal& state, int firstLapBox, int lapLimit) {
    const int deactivation1 = state.Deactivation1;
    const int activation2 = state.Activation2;
    const int deactivation2 = state.Deactivation2;

    LapPosition car;
    car.speed = firstLapBox == 1 ? lapmodel::FirstLapStartSpeed : lapmodel::FlyingLapStartSpeed;
    state.StepSpeed(1) = car.speed;
    state.PointSpeed(1) = car.speed;
    state.MotorDistance = deactivation1 + (deactivation2 - activation2);

    LapRun run;
    for (;;) {
        // The engine state applies at the distance the step reaches.
        const bool engineOn =
            EngineOn(car.d + car.speed, deactivation1, activation2, deactivation2);
        StepOn(car, engineOn, state.CumDistance, state.Gradient);
        state.StepSpeed.growTo(car.n);
        state.StepSpeed(car.n) = car.speed;
        state.PointSpeed(car.p) = car.speed;
        state.PointSpeed(car.p + 1) = car.speed;

        const bool goesOn = car.d < lapLimit && car.speed > 0;
        if (!goesOn) {
            break;
        }
        // The step table ends here: the lap is given up as not finished rather than run on
        // past StepSpeed(StepCount). Every point the car has not reached, p + 1 included, is
        // cleared, so PointSpeed(100) is 0 and no figure counts it as a finished lap.
        if (car.n == StepCount) {
            run.stepLimitReached = true;
            for (int k = car.p + 1; k <= PointCount; ++k) {
                state.PointSpeed(k) = 0.0;
            }
            break;
        }
    }

    run.stalled = car.speed <= 0;
    if (run.stalled) {
        for (int k = car.p; k <= PointCount; ++k) {
            state.PointSpeed(k) = 0.0;
        }
    }
    state.AverageSpeed = car.average;
    run.steps = car.n;
    run.distance = car.d;
    run.lastPoint = car.p;
    return run;
}

} // namespace korlan
