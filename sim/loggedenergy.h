#pragma once

#include "car.h"
#include "lapenergy.h"
#include "loggedlaps.h"

#include <cstddef>
#include <vector>

namespace korlan {

// What the engine of logged lap `lap` of `run` did and burned: the time the car took over the
// lap's engine-on stretches (straight between samples), their distance, and a start for each
// stretch but one that runs on from an engine still on across the line from the lap before.
// `points` are the samples the run was cut from.
LapEnergy LoggedLapEnergy(const std::vector<LoggedPoint>& points, const LoggedRun& run,
                          std::size_t lap, const Car& car);

} // namespace korlan
