#include "optimiser.h"

#include "incumbent.h"
#include "lapstepper.h"
#include "parallelloop.h"
#include "planrules.h"
#include "tailbounds.h"
#include "trajectorysearch.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

namespace korlan {

namespace {

std::uint64_t StrategyCount(int lapLimit) {
    const auto m = static_cast<std::uint64_t>(lapLimit);
    return (m + 3) * (m + 2) * (m + 1) / 6;
}

} // namespace

// Three passes over the cut-offs. The single bursts first: a few thousand steps that give a
// first incumbent. Then a lower bound of each cut-off's runs with a second burst, from one run
// of its coast. Last the full search of each cut-off, in the order of those bounds, so that good
// incumbents come early; it ends at the first cut-off whose bound the incumbent beats.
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
    Incumbent incumbent;
    std::atomic<std::uint64_t> steps{0};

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

    std::atomic<bool> stopped{false};
    TrajectorySearch seed(stepper, rules, bounds, incumbent, control.cancel);
    for (const FirstCutOff& cutOff : cutOffs) {
        if (!seed.Run(cutOff, false)) {
            stopped = true; // the single bursts are not all judged: nothing is proven
            break;
        }
    }
    std::vector<std::int64_t> least(cutOffs.size());
    ForEachIndex(cutOffs.size(), threads, [&](std::size_t i, bool /*reports*/) {
        TrajectorySearch search(stepper, rules, bounds, incumbent, control.cancel);
        least[i] = search.LeastMotorDistance(cutOffs[i]);
        steps += search.steps();
        return true;
    });
    steps += seed.steps();
    std::vector<std::size_t> order(cutOffs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return least[a] < least[b]; });

    std::atomic<std::size_t> done{0};
    ForEachIndex(stopped ? 0 : order.size(), threads, [&](std::size_t i, bool reports) {
        const FirstCutOff& cutOff = cutOffs[order[i]];
        if (control.cancel != nullptr && control.cancel->load()) {
            stopped = true;
            return false;
        }
        if (least[order[i]] == TailBounds::NoStop ||
            least[order[i]] > incumbent.MotorDistanceBound()) {
            return false; // so is every later cut-off's
        }
        TrajectorySearch search(stepper, rules, bounds, incumbent, control.cancel);
        const bool judged = search.Run(cutOff, true);
        steps += search.steps();
        if (!judged) {
            stopped = true;
            return false;
        }
        const std::size_t finished = ++done;
        if (reports) {
            report(static_cast<double>(finished) / static_cast<double>(cutOffs.size()));
        }
        return true;
    });
    if (!stopped) {
        report(1.0);
    }

    result.cancelled = stopped.load();
    result.strategiesCovered = result.cancelled ? 0 : StrategyCount(lapLimit);
    result.stepsSimulated = steps.load();
    if (const std::optional<Candidate> best = incumbent.Best()) {
        result.feasible = true;
        result.strategy = best->strategy;
        result.motorDistance = static_cast<std::int32_t>(best->motorDistance);
        result.averageSpeedKmh = best->average * 3.6;
    }
    return result;
}

} // namespace korlan
