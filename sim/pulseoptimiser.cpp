#include "pulseoptimiser.h"

#include "incumbent.h"
#include "lapstepper.h"
#include "parallelloop.h"
#include "planrules.h"
#include "pulsejudge.h"
#include "tailbounds.h"
#include "twopulses.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace korlan {

PulseResult OptimisePulses(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                           int mostPulses, const SearchControl& control) {
    PulseResult result;
    if (lapLimit < 0 || lapLimit > std::numeric_limits<std::int16_t>::max() || mostPulses < 1) {
        return result; // not a slider maximum: no plan fits
    }
    mostPulses = std::min(mostPulses, static_cast<int>(PulsePlan::MostPulses));
    const LapStepper stepper(track, request.firstLapBox, lapLimit,
                             {request.minAverageKmh, request.minSpeedKmh}, request.car);
    const int threads = SearchThreads(control.threads);
    const TailBounds bounds(stepper, threads);
    const PlanRules rules = PlanRules::For(request.firstLapBox, request.car, request.minSpeedKmh);
    Incumbent incumbent;

    const auto report = [&](double fraction) {
        if (control.progress) {
            control.progress(fraction);
        }
        if (control.status) {
            SearchStatus status;
            status.fraction = fraction;
            if (const std::optional<Candidate> best = incumbent.Best()) {
                status.bestMotorDistance = best->motorDistance;
            }
            control.status(status);
        }
    };
    const bool more = mostPulses > 2;
    const CutOffSearchOutcome pairs = SearchTwoPulses(
        stepper, rules, bounds, std::min(mostPulses, 2), incumbent, control.cancel, threads,
        [&](double fraction) { report(more ? fraction / 2.0 : fraction); });
    result.cancelled = pairs.stopped;
    result.stepsSimulated = pairs.steps;
    std::optional<JudgedPlan> bestLap;
    if (const std::optional<Candidate> best = incumbent.Best()) {
        const PulsePlan plan = PlanOf(best->strategy, best->firstStart);
        bestLap = JudgePulsePlan(stepper, rules, plan);
        if (bestLap) {
            result.plan = plan;
        }
    }
    // Two pulses are searched exactly: their least motor distance is a lower bound only of plans
    // with at most two.
    if (!result.cancelled && !more) {
        result.proven = true;
        if (bestLap) {
            result.lowerBound = bestLap->motorDistance;
        }
    }
    if (!result.cancelled) {
        report(1.0);
    }
    if (bestLap) {
        result.feasible = true;
        result.motorDistance = static_cast<std::int32_t>(bestLap->motorDistance);
        result.averageSpeedKmh = bestLap->average * 3.6;
        result.steps = bestLap->steps;
    }
    return result;
}

} // namespace korlan
