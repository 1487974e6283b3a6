#pragma once

#include "car.h"
#include "lapenergy.h"
#include "modglobal.h"
#include "objective.h"
#include "pulseplan.h"
#include "racerules.h"
#include "searchcontrol.h"
#include "strategy.h"

#include <cstdint>
#include <vector>

namespace korlan {

// What a trade-off front is computed for.
struct FrontRequest {
    int firstLapBox = 1; // value of the "First Lap" box: 1 = first lap, else flying lap
    // 0 = none; else the optimiser's rule once it is reached.
    double minSpeedKmh = MinSpeedOnceReachedKmh;
    Car car;
    Objective objective = Objective::Burned;
};

// One Pareto-optimal pair (lap time, the objective's value) and the strategy that shows it.
struct FrontPoint {
    int lapTime = 0; // one-second steps the lap took: steps - 1
    std::int32_t motorDistance = 0;
    Strategy strategy;            // among equal pairs the highest average, then the smallest
    double averageSpeedKmh = 0.0; // AverageSpeed * 3.6 of its lap
    double fuel = 0.0;            // the fuel figure of its lap
    // A point of a pulse front: the plan that shows it (the strategy then stays zero).
    // Initialised so that a brace list of the fields above is still complete.
    PulsePlan plan = {};
    LapEnergy burn = {}; // what its lap burns
    friend bool operator==(const FrontPoint&, const FrontPoint&) = default;
};

// The order of points that tie in lap time and motor distance: fewer pulses, then the smaller
// plan, then the smaller strategy. True when `a` goes before `b`.
[[nodiscard]] bool TiesBefore(const FrontPoint& a, const FrontPoint& b);

struct TradeOffFront {
    bool cancelled = false;           // stopped by the control: not proven complete
    std::vector<FrontPoint> points;   // by lap time ascending (the objective then descends)
    std::uint64_t stepsSimulated = 0; // work done: lap steps the search computed
};

// Exactly the pairs (lap time, value) over every integer strategy 0 <= D1 <= A2 <= D2 <= lapLimit
// whose lap reaches the lap limit (no stall, not the end of the step table) and keeps the minimum
// speed, that no other such strategy matches or beats in both. The value is the objective's:
// the motor distance (Figure) or the fuel burned (Burned). Each lap time shows its best strategy
// as the optimiser ranks them (for the fuel burned: fewer starts, then less motor distance), then
// the highest average, then the smallest strategy. `track` is only read.
TradeOffFront ComputeFront(const ModGlobal& track, int lapLimit, const FrontRequest& request,
                           const SearchControl& control = {});

} // namespace korlan
