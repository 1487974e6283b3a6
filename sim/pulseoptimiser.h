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
    // What was minimised (the request's), and the plan's lap as the engine burns fuel on it.
    Objective objective = Objective::Figure;
    int engineOnSeconds = 0;     // its engine-on steps
    int engineStarts = 0;        // off to on, the lap taken to cross its start line engine off
    double engineOnMetres = 0.0; // the distance its engine-on steps drive
    double fuelBurned = 0.0;     // FuelBurned of those, in the unit of the fuel figure
    // With the fuel burned minimised: fuel that no plan with at most that many pulses goes
    // below (the energy balance of the lap, or the exact answer of one or two pulses).
    std::optional<double> burnedLowerBound;
};

// The plan of 1 to `mostPulses` (at most PulsePlan::MostPulses) stretches whose lap, run by
// SimulateLap with `track`'s tables, reaches the lap limit, meets the request and keeps the plan
// rules every search keeps, with the least of the request's objective:
// - the fuel burned (FuelBurned of its engine-on steps and starts); among equals the fewest
//   starts, then the least distance driven under power, then the shorter lap, then as below;
// - the MotorDistance; among equals the fewest pulses, then the highest AverageSpeed.
// Exact (proven) for one or two pulses; with more, the best plan the search finds, never worse
// than the answer with one pulse fewer (the search for K runs those for 3 to K - 1 first and
// keeps the best). The fuel burned gets the energy balance's lower bound at once; the motor
// distance, with up to `boundSeconds` more, the bound search's (finer passes while time is
// left). Proven when the bound meets the answer.
PulseResult OptimisePulses(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                           int mostPulses, const SearchControl& control = {},
                           double boundSeconds = 0.0);

} // namespace korlan
