#include "pulseoptimiser.h"

#include "incumbent.h"
#include "lapstepper.h"
#include "parallelloop.h"
#include "planrules.h"
#include "pulsebound.h"
#include "pulsejudge.h"
#include "pulselabels.h"
#include "stepplan.h"
#include "tailbounds.h"
#include "twopulses.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <limits>
#include <vector>

namespace korlan {

namespace {

// The finished laps of the label search that are made into plans and judged.
constexpr std::size_t LapsToPlan = 64;

} // namespace

PulseResult OptimisePulses(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                           int mostPulses, const SearchControl& control, double boundSeconds) {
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
    std::optional<std::int64_t> found; // the least motor distance of the plans judged so far

    const auto report = [&](double fraction) {
        std::optional<std::int64_t> least = found;
        if (const std::optional<Candidate> best = incumbent.Best();
            best && (!least || best->motorDistance < *least)) {
            least = best->motorDistance;
        }
        control.Report(fraction, least);
    };
    const bool more = mostPulses > 2;
    const bool bounding = more && boundSeconds > 0.0;
    // The plan's search is the first half of the work when a bound follows.
    const auto searchReport = [&, share = bounding ? 0.5 : 1.0](double fraction) {
        report(share * fraction);
    };
    const CutOffSearchOutcome pairs = SearchTwoPulses(
        stepper, rules, bounds, std::min(mostPulses, 2), incumbent, control.cancel, threads,
        [&](double fraction) { searchReport(more ? fraction / 2.0 : fraction); });
    result.cancelled = pairs.stopped;
    result.stepsSimulated = pairs.steps;
    std::optional<JudgedPlan> bestLap;
    const auto offer = [&](const PulsePlan& plan) {
        const std::optional<JudgedPlan> lap = JudgePulsePlan(stepper, rules, plan);
        if (lap && (!bestLap || PlanRanks(plan, *lap, result.plan, *bestLap))) {
            result.plan = plan;
            bestLap = lap;
            found = lap->motorDistance;
        }
    };
    if (const std::optional<Candidate> best = incumbent.Best()) {
        offer(PlanOf(best->strategy, best->firstStart));
    }
    if (more && !result.cancelled) {
        // A coarse pass first gives a bound that lets the finer one drop most of its cars.
        bool cancelled = false;
        for (std::size_t pass = 0; pass < std::size(LabelPasses) && !cancelled; ++pass) {
            const std::int64_t bound =
                bestLap ? bestLap->motorDistance : std::numeric_limits<std::int64_t>::max();
            const std::vector<FinishedLap> laps = SearchLabels(
                stepper, rules, bounds, mostPulses, bound, LabelPasses[pass], LapsToPlan,
                control.cancel, cancelled, result.stepsSimulated, [&](double fraction) {
                    searchReport((1.0 + (static_cast<double>(pass) + fraction) /
                                            static_cast<double>(std::size(LabelPasses))) /
                                 2.0);
                });
            for (const FinishedLap& lap : laps) {
                if (const std::optional<PulsePlan> plan =
                        CheapestPlan(lap.lap, lapLimit, mostPulses)) {
                    offer(*plan);
                }
            }
        }
        result.cancelled = cancelled;
    }
    if (bounding && bestLap && !result.cancelled) {
        const auto started = std::chrono::steady_clock::now();
        const auto deadline =
            started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(boundSeconds));
        const BoundStop stop{control.cancel, deadline};
        const auto elapsed = [&] {
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
            return std::min(1.0, spent.count() / boundSeconds);
        };
        for (const BoundCells& cells : BoundPasses) {
            const PulseBoundOutcome pass = PulseLowerBound(
                stepper, rules, mostPulses, bestLap->motorDistance, cells, stop,
                [&](double) { report(0.5 + 0.5 * elapsed()); }, threads);
            result.stepsSimulated += pass.steps;
            if (!pass.bound) {
                break; // out of time or room: the finer passes would be too
            }
            result.lowerBound = std::max(result.lowerBound.value_or(0), *pass.bound);
            if (*result.lowerBound >= bestLap->motorDistance) {
                result.proven = true;
                break;
            }
        }
        result.cancelled = control.cancel != nullptr && control.cancel->load();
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
