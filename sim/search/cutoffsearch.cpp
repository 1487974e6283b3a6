/*
 * Searches the given cut-offs in up to three passes, sharing one incumbent and an atomic step
 * count across worker threads. One sequential search first runs every cut-off's single burst. If
 * any run is left unjudged, `stopped` is set and both parallel passes run over zero indices.
 * Otherwise each cut-off gets a lower cost bound, the cut-offs are ordered by it, and full
 * searches run in that order until cancellation, an unjudged run, or a bound the incumbent beats.
 */
#include "cutoffsearch.h"

#include "parallelloop.h"
#include "trajectorysearch.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>

namespace korlan {

CutOffSearchOutcome SearchCutOffs(const LapStepper& stepper, const PlanRules& rules,
                                  const TailBounds& bounds, const std::vector<FirstCutOff>& cutOffs,
                                  Incumbent& incumbent, const std::atomic<bool>* cancel,
                                  int threads, const std::function<void(double)>& report,
                                  bool secondBursts) {
    std::atomic<std::uint64_t> steps{0};
    std::atomic<bool> stopped{false};
    TrajectorySearch seed(stepper, rules, bounds, incumbent, cancel);
    for (const FirstCutOff& cutOff : cutOffs) {
        if (!seed.Run(cutOff, false)) {
            stopped = true; // the single bursts are not all judged: nothing is proven
            break;
        }
    }
    if (!secondBursts) {
        return {stopped.load(), seed.steps()};
    }
    std::vector<std::optional<RunCost>> least(cutOffs.size());
    // Each call writes only its own slot of `least`; an empty slot means the cut-off has no bound.
    ForEachIndex(stopped ? 0 : cutOffs.size(), threads, [&](std::size_t i, bool /*reports*/) {
        TrajectorySearch search(stepper, rules, bounds, incumbent, cancel);
        least[i] = search.LeastCost(cutOffs[i]);
        steps += search.steps();
        return true;
    });
    // The seed's steps are counted here once. On the single-burst return above they are the only
    // steps.
    steps += seed.steps();
    std::vector<std::size_t> order(cutOffs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const CostOrder& costs = incumbent.order();
    // Empty bounds sort after every bounded one, and stable_sort keeps the given order among equal
    // bounds.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return least[a] && (!least[b] || costs.Less(*least[a], *least[b]));
    });

    std::atomic<std::size_t> done{0};
    ForEachIndex(stopped ? 0 : order.size(), threads, [&](std::size_t i, bool reports) {
        const FirstCutOff& cutOff = cutOffs[order[i]];
        if (cancel != nullptr && cancel->load()) {
            stopped = true;
            return false;
        }
        if (!least[order[i]] || incumbent.Beats(*least[order[i]])) {
            return false; // so is every later cut-off's
        }
        TrajectorySearch search(stepper, rules, bounds, incumbent, cancel);
        const bool judged = search.Run(cutOff, true);
        steps += search.steps();
        if (!judged) {
            stopped = true;
            return false;
        }
        // Only judged full searches count toward the fraction, which is over all cut-offs, so an
        // early end reports less than 1.
        const std::size_t finished = ++done;
        if (reports && report) {
            report(static_cast<double>(finished) / static_cast<double>(cutOffs.size()));
        }
        return true;
    });
    return {stopped.load(), steps.load()};
}

} // namespace korlan
