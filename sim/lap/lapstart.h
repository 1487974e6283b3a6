#pragma once

#include "car.h"

namespace korlan {

// Where a lap starts. A lap on its own starts at the car's standing or flying speed with the
// engine off. A lap of a race after the first starts where the lap before ended: at the speed of
// its last step (the step that reached the lap limit), with the engine as that step ran it; the
// lap's own clock and distance start at that step, as the lap before counted it whole.
struct LapStart {
    double speed = 0.0; // m/s
    bool engineOn = false;
    friend bool operator==(const LapStart&, const LapStart&) = default;
};

// The car whose flying lap (first-lap box 0) starts at `speed`: every lap run, trace, judgement
// and search takes its start speed from the car this way, so a lap on its own stays as it is.
[[nodiscard]] inline Car FlyingAt(Car car, double speed) {
    car.flyingLapStartSpeed = speed;
    return car;
}

} // namespace korlan
