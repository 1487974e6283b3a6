#pragma once

#include "car.h"
#include "lapstepper.h"
#include "modglobal.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korlan {

// The least lap time a car can still make with its engine off from here on, for searches that
// drop runs which cannot beat what they have found.
//
// A coasting car is outrun by a virtual one that starts at the far end of the stretch of road
// the car is on (a few metres of its segment), with a speed no lower, and on each step feels the
// steepest slope of the road where the real car may then be. A second, slow virtual car marks
// where that road begins. A coasting step's new speed grows with the old one and falls with
// the slope, so the real car never gets ahead of the fast one. Their steps to the lap limit
// depend only on the stretch and the speed, rounded up to a grid, so they are kept in a table
// filled as the searches ask.
class CoastBound {
public:
    CoastBound(const ModGlobal& track, const Car& car, int lapLimit);

    // A lap time (steps - 1) that the coast from `car` cannot beat.
    [[nodiscard]] int LeastLapTime(const CarState& car) const;

private:
    [[nodiscard]] int CapBound(const CarState& car) const;
    [[nodiscard]] int VirtualSteps(int point, int stretch, int speedCell) const;
    [[nodiscard]] std::size_t CellIndex(int point, int stretch, int speedCell) const;

    StepModel model_;
    Table<PointCount> cumDistance_;
    Table<PointCount> gradient_;
    int lapLimit_ = 0;
    bool finiteModel_ = false;         // a car whose step has no infinities gets a bound at all
    double monotoneSpeed_ = 0.0;       // below it a coasting step's new speed grows with the old
    std::vector<double> speedCap_;     // by point: speed no coasting car exceeds from there on
    std::vector<double> stretchScale_; // by point: stretches per metre of its segment
    std::vector<int> stretches_;       // by point: stretches of its segment
    std::vector<std::size_t> firstStretch_; // by point: stretches of the segments before it
    // Steps of the virtual car by (point, stretch, speed cell); 0 = not yet known.
    mutable std::vector<std::atomic<std::int32_t>> virtualSteps_;
};

} // namespace korlan
