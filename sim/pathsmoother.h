#pragma once

#include <vector>

namespace korlan {

// Where a car was along its road, how fast it went and how it sped up, at each sample.
struct SmoothedPath {
    std::vector<double> position;     // metres
    std::vector<double> speed;        // m/s
    std::vector<double> acceleration; // m/s²
};

// Positions along the road with the scatter of a satellite fix, smoothed as a fixed-interval
// Kalman (Rauch-Tung-Striebel) smoother of a car whose acceleration drifts (white jerk): every
// sample weighs in, before and after. The scatter of the positions is measured from their
// second differences. `times` rise; `positions` is as long.
SmoothedPath SmoothPath(const std::vector<double>& times, const std::vector<double>& positions);

} // namespace korlan
