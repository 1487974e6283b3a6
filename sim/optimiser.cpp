/*
 * Optimise builds a lap stepper from the request, splits the lap limit across the threads with
 * tail bounds, and derives the plan rules and the first cut-offs from it. The cut-off search then
 * offers candidates to an incumbent that ranks them by the objective's cost order. Each progress
 * report carries the incumbent's motor distance, or nothing while no candidate exists. At the end,
 * the incumbent's best candidate is copied into the result.
 */
#include "optimiser.h"

#include "cutoffsearch.h"
#include "incumbent.h"
#include "lapstepper.h"
#include "parallelloop.h"
#include "planrules.h"
#include "tailbounds.h"

#include <limits>
#include <optional>
#include <vector>

namespace korlan {

namespace {

// Counts the integer triples 0 <= D1 <= A2 <= D2 <= m, which is C(m + 3, 3). For m = 2 this is 5 *
// 4 * 3 / 6 = 10. With m capped at 32767, the product stays near 3.5e13, and it is always
// divisible by 6.
std::uint64_t StrategyCount(int lapLimit) {
    const auto m = static_cast<std::uint64_t>(lapLimit);
    return (m + 3) * (m + 2) * (m + 1) / 6;
}

} // namespace

OptimiseResult Optimise(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                        const SearchControl& control) {
    OptimiseResult result;
    if (lapLimit < 0 || lapLimit > std::numeric_limits<std::int16_t>::max()) {
        return result; // not a slider maximum: no strategy fits
    }
    const LapStepper stepper(track, request.firstLapBox, lapLimit,
                             {request.minAverageKmh, request.minSpeedKmh}, request.car);
    const int threads = SearchThreads(control.threads);
    const TailBounds bounds(stepper, threads);
    const PlanRules rules = PlanRules::For(request.firstLapBox, request.car, request.minSpeedKmh);
    const std::vector<FirstCutOff> cutOffs = FirstCutOffs(stepper, rules);
    Incumbent incumbent(CostOrder(request.objective, request.car));

    const auto report = [&](double fraction) {
        const std::optional<Candidate> best = incumbent.Best();
        control.Report(fraction,
                       best ? std::optional<std::int64_t>(best->motorDistance) : std::nullopt);
    };
    const CutOffSearchOutcome searched =
        SearchCutOffs(stepper, rules, bounds, cutOffs, incumbent, control.cancel, threads, report);
    // The closing report at fraction 1.0 is made only when the search ran to the end.
    if (!searched.stopped) {
        report(1.0);
    }

    result.cancelled = searched.stopped;
    // A stopped search proves nothing, so it covers no strategies.
    result.strategiesCovered = result.cancelled ? 0 : StrategyCount(lapLimit);
    result.stepsSimulated = searched.steps;
    if (const std::optional<Candidate> best = incumbent.Best()) {
        result.feasible = true;
        result.strategy = best->strategy;
        result.motorDistance = static_cast<std::int32_t>(best->motorDistance);
        result.engineOnSteps = best->engineOnSteps;
        result.engineStarts = best->engineStarts;
        // The average is in m/s; multiplying by 3.6 gives km/h.
        result.averageSpeedKmh = best->average * 3.6;
    }
    return result;
}

} // namespace korlan
