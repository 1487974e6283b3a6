#pragma once

#include "car.h"
#include "modglobal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korlan {

// Where a lap stands after its newest step.
struct LapPosition {
    double d = 0.0;       // distance since the start line, metres
    double speed = 0.0;   // StepSpeed(n), m/s
    double average = 0.0; // AverageSpeed so far, m/s
    int n = 1;            // index of the newest step
    int p = 1;            // last circuit point passed
};

// The whole metres a strategy boundary can take so that the next step is the first to reach
// it: the engine state is decided at the step distances only, so these all give the same run.
struct BoundaryWindow {
    int lo = 0;
    int hi = -1;
    [[nodiscard]] bool empty() const { return lo > hi; }
};

// The one-second step in its pieces. The lap, the searches and their bounds, and the logged laps
// all step through these, so that each gets the very doubles StepOn gives.

// The engine's push at speed v: its power over the speed. With the engine off it is 0 / v, which
// is +0 for every positive speed: the division is skipped there and every double stays the same.
[[nodiscard]] inline double StepDrive(double v, bool engineOn, const StepModel& model) {
    const double force = engineOn ? model.enginePower : 0.0;
    return (engineOn || !(v > 0.0)) ? force / v : 0.0;
}

// The force on a car at speed v under the push `drive`, on the slope `gradient`.
[[nodiscard]] inline double StepForce(double v, double drive, const StepModel& model,
                                      double gradient) {
    return (drive - model.rollingResistance) - model.airDrag * (v * v) -
           model.slopeWeight * gradient;
}

// The speed one step later of a car at speed v under the push `drive`.
[[nodiscard]] inline double SpeedUnderDrive(double v, double drive, const StepModel& model,
                                            double gradient) {
    return v + StepForce(v, drive, model, gradient) * model.inverseMass;
}

// The speed one step later of a car at speed v with the engine on or off for the whole step, on
// the slope of the last point passed.
[[nodiscard]] inline double StepSpeed(double v, bool engineOn, const StepModel& model,
                                      double gradient) {
    return SpeedUnderDrive(v, StepDrive(v, engineOn, model), model, gradient);
}

// Moves `p` on to the last circuit point passed at distance d by a car that had passed point p.
// Past the last point the car keeps the point it came from. Written in place (p is stored only
// where it moves) so that the searches' step loops keep the car's model in registers.
inline void PassPoints(const Table<PointCount>& cumDistance, double d, int& p) {
    for (int k = p; k <= PointCount; ++k) {
        if (cumDistance(k) > d) {
            p = k - 1;
            return;
        }
    }
}

// The last circuit point passed at distance d by a car that had passed point `from`.
[[nodiscard]] inline int PointAfter(const Table<PointCount>& cumDistance, double d, int from) {
    PassPoints(cumDistance, d, from);
    return from;
}

// The last circuit point passed at distance d on a lap from the line: the last point for a
// distance at or past it, the first before it.
[[nodiscard]] inline int PointAt(const Table<PointCount>& cumDistance, double d) {
    return d >= cumDistance(PointCount) ? PointCount : std::max(1, PointAfter(cumDistance, d, 1));
}

// The speed that no coasting car exceeds, unless it is already faster, on a road whose steepest
// descent is `leastGradient`: a coasting car speeds up only where the slope beats the rolling
// resistance, and then no further than the speed at which the air drag makes up the difference.
// Infinite when no such speed is known.
[[nodiscard]] inline double CoastSpeedCap(const StepModel& model, double leastGradient) {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const double push = -(model.rollingResistance + model.slopeWeight * leastGradient);
    if (!std::isfinite(push)) {
        return Infinity;
    }
    const double drag = model.airDrag;
    return push <= 0.0 ? 0.0 : drag > 0.0 ? std::sqrt(push / drag) : Infinity;
}

// A coasting step's new speed grows with the old one below mass / (2 air drag) (there the air
// drag term has not yet overtaken it), which the coasting bounds rely on: kept well below that.
[[nodiscard]] inline double CoastMonotoneSpeed(const StepModel& model) {
    constexpr double Share = 0.9;
    const double dragPerMass = 2.0 * model.airDrag * model.inverseMass;
    return dragPerMass > 0.0 ? Share / dragPerMass : std::numeric_limits<double>::infinity();
}

// The boundaries that a step from distance `from` to `to` reaches first (the whole metres after
// `from` up to `to`). The first step of a lap also reaches 0, and the last one every boundary
// left, as none lies beyond the lap limit.
[[nodiscard]] inline BoundaryWindow StepWindow(double from, double to, bool firstStep,
                                               int lapLimit) {
    BoundaryWindow window;
    window.lo = firstStep ? 0 : static_cast<int>(std::floor(from)) + 1;
    window.hi = to >= lapLimit ? lapLimit : static_cast<int>(std::floor(to));
    return window;
}

// One step of one second: the car moves on by its speed, passes circuit points, and its speed
// changes under the engine (on or off for the whole step), the rolling resistance, the air drag
// and the slope of the last point passed.
inline void StepOn(LapPosition& car, bool engineOn, const StepModel& model,
                   const Table<PointCount>& cumDistance, const Table<PointCount>& gradient) {
    const double v = car.speed;
    car.d = car.d + v;
    car.n = car.n + 1;
    PassPoints(cumDistance, car.d, car.p);
    car.speed = StepSpeed(v, engineOn, model, gradient(car.p));
    car.average = (car.average * (car.n - 1) + car.speed) / car.n;
}

} // namespace korlan
