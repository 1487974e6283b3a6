#pragma once

#include "modglobal.h"
#include "optimiser.h"
#include "pulseplan.h"
#include "searchcontrol.h"

#include <cstdint>
#include <optional>

namespace korlan {

struct PulseResult {
    bool feasible = false;  // some plan meets the request
    bool cancelled = false; // stopped by `cancel`: the best found so far
    PulsePlan plan;
    std::int32_t motorDistance = 0;
    double averageSpeedKmh = 0.0; // AverageSpeed * 3.6 of the plan's lap
    int steps = 0;                // N of the plan's lap
    // The least motor distance is proven: no plan with that many pulses does better.
    bool proven = false;
    // A motor distance that no plan with at most that many pulses goes below, when one is known.
    std::optional<std::int64_t> lowerBound;
    std::uint64_t stepsSimulated = 0; // work done: lap steps the searches computed
};

// The plan of 1 to `mostPulses` (at most PulsePlan::MostPulses) stretches with the least
// MotorDistance whose lap, run by SimulateLap with `track`'s tables, reaches the lap limit, meets
// the request and keeps the plan rules every search keeps; among equals the fewest pulses, then
// the highest AverageSpeed. Exact (proven) for one or two pulses; with more, the best plan the
// search finds, never worse than the best of two; then, with up to `boundSeconds` more, a lower
// bound (finer passes of the bound search while time is left), proven when it meets the answer.
PulseResult OptimisePulses(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                           int mostPulses, const SearchControl& control = {},
                           double boundSeconds = 0.0);

} // namespace korlan
