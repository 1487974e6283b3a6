#pragma once

#include "pulseoptimiser.h"
#include "pulseplan.h"

#include <optional>

namespace korlan {

// The pulses a search with "automatic" allows: as many as a plan has.
inline constexpr int AutomaticPulses = static_cast<int>(PulsePlan::MostPulses);

// How far the answer's motor distance may lie above the best possible, in percent of it: none
// without a lower bound; 0 for an answer of no motor distance or none found.
inline std::optional<double> PulseGapPercent(const PulseResult& result) {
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
