#pragma once

#include "car.h"
#include "modglobal.h"

namespace korlan {

// Where a lap stands after its newest step.
struct LapPosition {
    double d = 0.0;       // distance since the start line, metres
    double speed = 0.0;   // StepSpeed(n), m/s
    double average = 0.0; // AverageSpeed so far, m/s
    int n = 1;            // index of the newest step
    int p = 1;            // last circuit point passed
};

// One step of one second: the car moves on by its speed, passes circuit points, and its speed
// changes under the engine (on or off for the whole step), the rolling resistance, the air drag
// and the slope of the last point passed. The lap simulation and the optimiser's searches both
// step through here, so that they get the very same doubles.
inline void StepOn(LapPosition& car, bool engineOn, const StepModel& model,
                   const Table<PointCount>& cumDistance, const Table<PointCount>& gradient) {
    const double v = car.speed;
    car.d = car.d + v;
    car.n = car.n + 1;
    for (int k = car.p; k <= PointCount; ++k) {
        if (cumDistance(k) > car.d) {
            car.p = k - 1;
            break;
        }
    }
    // With the engine off the drive is 0 / v, which is +0 for every positive speed: the division
    // is skipped there and every double stays the same.
    const double force = engineOn ? model.enginePower : 0.0;
    const double drive = (engineOn || !(v > 0.0)) ? force / v : 0.0;
    const double netForce = (drive - model.rollingResistance) - model.airDrag * (v * v) -
                            model.slopeWeight * gradient(car.p);
    car.speed = v + netForce * model.inverseMass;
    car.average = (car.average * (car.n - 1) + car.speed) / car.n;
}

} // namespace korlan
