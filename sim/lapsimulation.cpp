#include "lapsimulation.h"

namespace korlan {

namespace {

// Constants formed exactly as the model states them: the product first, then the quotient.
const double FirstLapStartSpeed = 33.0 / (20.0 * 3.6);
constexpr double FlyingLapStartSpeed = 9.16;
constexpr double EnginePower = 200.0;
constexpr double RollingResistance = 4.0;
constexpr double AirDrag = 0.01795;
const double SlopeWeight = 80.0 * 9.81;
const double InverseMass = 1.0 / 80.0;

} // namespace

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

    state.StepSpeed(1) = firstLapBox == 1 ? FirstLapStartSpeed : FlyingLapStartSpeed;
    state.PointSpeed(1) = state.StepSpeed(1);

    double d = 0.0;
    double average = 0.0;
    int n = 1;
    int p = 1;
    state.MotorDistance = deactivation1 + (deactivation2 - activation2);

    LapRun run;
    for (;;) {
        d = d + state.StepSpeed(n);
        n = n + 1;
        const double force =
            EngineOn(d, deactivation1, activation2, deactivation2) ? EnginePower : 0.0;
        for (int k = p; k <= PointCount; ++k) {
            if (state.CumDistance(k) > d) {
                p = k - 1;
                break;
            }
        }
        const double v = state.StepSpeed(n - 1);
        const double netForce =
            ((force / v) - RollingResistance) - AirDrag * (v * v) - SlopeWeight * state.Gradient(p);
        state.StepSpeed(n) = v + netForce * InverseMass;
        state.PointSpeed(p) = state.StepSpeed(n);
        state.PointSpeed(p + 1) = state.StepSpeed(n);
        average = (average * (n - 1) + state.StepSpeed(n)) / n;

        const bool goesOn = d < lapLimit && state.StepSpeed(n) > 0;
        if (!goesOn) {
            break;
        }
        // The step table ends here: the lap is given up as not finished rather than run on
        // past StepSpeed(1000). Every point the car has not reached, p + 1 included, is
        // cleared, so PointSpeed(100) is 0 and no figure counts it as a finished lap.
        if (n == StepCount) {
            run.stepLimitReached = true;
            for (int k = p + 1; k <= PointCount; ++k) {
                state.PointSpeed(k) = 0.0;
            }
            break;
        }
    }

    run.stalled = state.StepSpeed(n) <= 0;
    if (run.stalled) {
        for (int k = p; k <= PointCount; ++k) {
            state.PointSpeed(k) = 0.0;
        }
    }
    state.AverageSpeed = average;
    run.steps = n;
    run.distance = d;
    run.lastPoint = p;
    return run;
}

} // namespace korlan
