#pragma once

#include "pulseoptimiser.h"
#include "pulseplan.h"

#include <algorithm>
#include <optional>

namespace korlan {

// The pulses a search with "automatic" allows: as many as a plan has.
inline constexpr int AutomaticPulses = static_cast<int>(PulsePlan::MostPulses);

// How far the answer may lie above the best possible, in percent of it and in the unit of the
// objective it was searched for (motor distance or fuel burned): none without a lower bound; 0
// for an answer that costs nothing or none found.
inline std::optional<double> PulseGapPercent(const PulseResult& result) {
    if (result.objective == Objective::Burned) {
        if (!result.burnedLowerBound) {
            return std::nullopt;
        }
        if (!result.feasible || result.fuelBurned <= 0.0) {
            return 0.0;
        }
        return std::max(0.0,
                        100.0 * (result.fuelBurned - *result.burnedLowerBound) / result.fuelBurned);
    }
    if (!result.lowerBound) {
        return std::nullopt;
    }
    if (!result.feasible || result.motorDistance <= 0) {
        return 0.0;
    }
    return 100.0 * static_cast<double>(result.motorDistance - *result.lowerBound) /
           result.motorDistance;
}

} // namespace korlan
