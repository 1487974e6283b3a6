/*
 * Computes the Pareto front of lap time against the objective over strategies of up to two bursts.
 * ComputeFront builds one stepper, tail bounds, coast bound and rule set, then lists the first
 * cut-offs and runs FrontSearch over them twice. A single-threaded pass of single bursts seeds the
 * shared FrontBest, then a parallel pass searches every cut-off with second bursts. Workers share
 * FrontBest, an atomic step counter and an atomic stop flag. Each front candidate is then rerun on
 * a copy of the track to fill in the figures the window shows.
 */
#include "tradeoff.h"

#include "frontbest.h"
#include "frontsearch.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "laptrace.h"
#include "parallelloop.h"
#include "planrules.h"
#include "tailbounds.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>

namespace korlan {

namespace {

// The point as the window shows it: the strategy's lap run again, with its figures.
FrontPoint PointOf(const FrontCandidate& candidate, const ModGlobal& track, int lapLimit,
                   const FrontRequest& request) {
    // The strategy is stored and simulated on a heap copy, so `track` is only read.
    auto state = std::make_unique<ModGlobal>(track);
    StoreStrategy(*state, candidate.strategy);
    SimulateLap(*state, request.firstLapBox, lapLimit, request.car);
    const LapFigureValues figures = LapFigures(*state, request.car);
    FrontPoint point;
    point.lapTime = candidate.lapTime;
    point.motorDistance = static_cast<std::int32_t>(candidate.motorDistance);
    point.strategy = candidate.strategy;
    point.averageSpeedKmh = figures.averageSpeedKmh;
    point.fuel = figures.fuel;
    // The burn is computed from `track` and the strategy, not from the simulated copy.
    point.burn = LapEnergyOf(track, candidate.strategy, request.firstLapBox, lapLimit, request.car);
    return point;
}

} // namespace

bool TiesBefore(const FrontPoint& a, const FrontPoint& b) {
    // Ties are broken by fewer pulses, then the smaller plan, then the smaller strategy.
    if (a.plan.pulses() != b.plan.pulses()) {
        return a.plan.pulses() < b.plan.pulses();
    }
    if (a.plan.stretches != b.plan.stretches) {
        return a.plan.stretches < b.plan.stretches;
    }
    return a.strategy < b.strategy;
}

TradeOffFront ComputeFront(const ModGlobal& track, int lapLimit, const FrontRequest& request,
                           const SearchControl& control) {
    TradeOffFront result;
    // A limit outside 0..32767 gives an empty front that is not marked cancelled.
    if (lapLimit < 0 || lapLimit > std::numeric_limits<std::int16_t>::max()) {
        return result; // not a slider maximum: no strategy fits
    }
    const LapStepper stepper(track, request.firstLapBox, lapLimit, {0.0, request.minSpeedKmh},
                             request.car);
    const int threads = SearchThreads(control.threads);
    const TailBounds tails(stepper, threads);
    const CoastBound bound(track, request.car, lapLimit);
    const PlanRules rules = PlanRules::For(request.firstLapBox, request.car, request.minSpeedKmh);
    const std::vector<FirstCutOff> cutOffs = FirstCutOffs(stepper, rules);
    FrontBest best(StepCount - 1, CostOrder(request.objective, request.car));

    // Single bursts first: a few thousand steps that give the full search its first pairs.
    FrontSearch seed(stepper, rules, tails, bound, best, control.cancel);
    for (const FirstCutOff& cutOff : cutOffs) {
        seed.Run(cutOff, false);
    }

    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    // Starts from the seed pass's steps, so the total counts both passes.
    std::atomic<std::uint64_t> steps{seed.steps()};
    ForEachIndex(cutOffs.size(), threads, [&](std::size_t i, bool reports) {
        FrontSearch search(stepper, rules, tails, bound, best, control.cancel);
        // Late cut-offs first: their runs are short, and their pairs cut the long runs of the
        // early ones.
        const bool judged = search.Run(cutOffs[cutOffs.size() - 1 - i], true);
        steps += search.steps();
        if (!judged) {
            // One cut-off left unjudged means the front is not proven complete.
            stopped = true;
            return false;
        }
        // The fraction counts cut-offs finished by all threads, e.g. 30 of 120 gives 0.25, but
        // only calls flagged `reports` pass it on.
        const std::size_t finished = ++done;
        if (reports && control.progress) {
            control.progress(static_cast<double>(finished) / static_cast<double>(cutOffs.size()));
        }
        return true;
    });
    // 1.0 is reported only when nothing stopped, as SearchControl requires.
    if (control.progress && !stopped) {
        control.progress(1.0);
    }

    result.cancelled = stopped.load();
    result.stepsSimulated = steps.load();
    for (const FrontCandidate& candidate : best.Front()) {
        result.points.push_back(PointOf(candidate, track, lapLimit, request));
    }
    return result;
}

} // namespace korlan
