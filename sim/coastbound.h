#pragma once

#include "car.h"
#include "lapstepper.h"
#include "modglobal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace korlan {

// The least lap time a car can still make with its engine off from here on, for searches that
// drop runs which cannot beat what they have found.
//
// A coasting car is outrun by a virtual one that starts at the end of the car's segment with a
// speed no lower, and on each step feels the steepest slope of the road between the car's
// point and its own: the real car lies somewhere on that stretch, and a coasting step's new
// speed grows with the old one and falls with the slope. The virtual car's steps to the lap
// limit depend only on the point and the speed, which is rounded up to a grid, so they are
// kept in a table filled as the search asks.
class CoastBound {
public:
    CoastBound(const ModGlobal& track, const Car& car, int lapLimit);

    // A lap time (steps - 1) that the coast from `car` cannot beat.
    [[nodiscard]] int LeastLapTime(const CarState& car) const;

private:
    [[nodiscard]] int CapBound(const CarState& car) const;
    [[nodiscard]] int VirtualSteps(int point, int speedCell) const;

    StepModel model_;
    Table<PointCount> cumDistance_;
    Table<PointCount> gradient_;
    int lapLimit_ = 0;
    bool finiteModel_ = false;     // a car whose step has no infinities gets a bound at all
    double monotoneSpeed_ = 0.0;   // below it a coasting step's new speed grows with the old
    std::vector<double> speedCap_; // by point: speed no coasting car exceeds from there on
    // Steps of the virtual car by (point, speed cell); 0 = not yet known.
    std::unique_ptr<std::atomic<std::int32_t>[]> virtualSteps_;
};

} // namespace korlan
