#pragma once

#include "car.h"
#include "modglobal.h"
#include "objective.h"
#include "searchcontrol.h"
#include "strategy.h"

#include <cstdint>

namespace korlan {

// What the least-fuel strategy must achieve. Speeds are finite, 0 or more (the command line
// refuses anything else).
struct OptimiseRequest {
    int firstLapBox = 1;        // value of the "First Lap" box: 1 = first lap, else flying lap
    double minAverageKmh = 0.0; // AverageSpeed * 3.6 >= this
    // 0 = none. Else, once a step speed has reached it (StepSpeed * 3.6 >= minSpeedKmh, the
    // start speed included), no later step speed may fall below it (StepSpeed * 3.6 < it).
    double minSpeedKmh = 0.0;
    Car car;                                 // the car that drives the lap
    Objective objective = Objective::Burned; // what the search minimises
};

struct OptimiseResult {
    bool feasible = false;  // some strategy meets the request
    bool cancelled = false; // stopped by `cancel`: the best found so far, not proven least
    Strategy strategy;
    std::int32_t motorDistance = 0;
    int engineOnSteps = 0;        // the answer's lap: seconds with the engine on
    int engineStarts = 0;         // and starts of the engine, the line crossed with it off
    double averageSpeedKmh = 0.0; // AverageSpeed * 3.6 of the answer's run
    // Integer strategies 0 <= D1 <= A2 <= D2 <= lap limit that the answer is proven best
    // among: all of them, C(limit + 3, 3), unless cancelled (then 0).
    std::uint64_t strategiesCovered = 0;
    std::uint64_t stepsSimulated = 0; // work done: lap steps the search computed
};

// The strategy of the least cost under `request.objective` whose lap, run by SimulateLap with
// `track`'s tables, `request.firstLapBox` and `lapLimit`, reaches the lap limit (not a stall, not
// the end of the step table) and meets the request. Figure: the least MotorDistance, among equals
// the highest AverageSpeed, then the smallest (D1, A2, D2). Burned: the least fuel burned (the
// lap's engine-on steps and starts), then fewer starts, then the least MotorDistance, then the
// shorter lap, the highest AverageSpeed and the smallest strategy. Exact: the same answer as
// trying every integer strategy. `track` is only read.
// A lap limit outside 0..32767 is no slider maximum: no strategy, nothing covered.
OptimiseResult Optimise(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                        const SearchControl& control = {});

} // namespace korlan
