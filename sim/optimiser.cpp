#include "optimiser.h"

#include "incumbent.h"
#include "lapstepper.h"
#include "trajectorysearch.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <thread>
#include <vector>

namespace korlan {

namespace {

// The run with the engine on from the start line: every strategy's run follows it up to the
// step that first reaches Deactivation1, so each step with a non-empty window is a cut-off.
std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper) {
    std::vector<FirstCutOff> cutOffs;
    std::optional<BoundaryWindow> widest;
    CarState car = stepper.Start();
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty()) {
            cutOffs.push_back({car, window.lo, widest});
            if (!widest || window.hi - window.lo > widest->hi - widest->lo) {
                widest = window;
            }
        }
        // Beyond the end of this run every Deactivation1 gives the same run: no new cut-off.
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

std::uint64_t StrategyCount(int lapLimit) {
    const auto m = static_cast<std::uint64_t>(lapLimit);
    return (m + 3) * (m + 2) * (m + 1) / 6;
}

int ThreadCount(int requested) {
    if (requested > 0) {
        return requested;
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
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
    const std::vector<FirstCutOff> cutOffs = FirstCutOffs(stepper);
    Incumbent incumbent;

    // Single bursts first: a few thousand steps that give the full search its first bound.
    TrajectorySearch seed(stepper, incumbent, control.cancel);
    for (const FirstCutOff& cutOff : cutOffs) {
        seed.Run(cutOff, false);
    }

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    std::atomic<std::uint64_t> steps{seed.steps()};
    const auto work = [&](bool reports) {
        TrajectorySearch search(stepper, incumbent, control.cancel);
        for (std::size_t i = next++; i < cutOffs.size(); i = next++) {
            if (!search.Run(cutOffs[i], true)) {
                stopped = true;
                break;
            }
            const std::size_t finished = ++done;
            if (reports && control.progress) {
                control.progress(static_cast<double>(finished) /
                                 static_cast<double>(cutOffs.size()));
            }
        }
        steps += search.steps();
    };
    {
        std::vector<std::jthread> helpers;
        for (int i = 1; i < ThreadCount(control.threads); ++i) {
            helpers.emplace_back(work, false);
        }
        work(true);
    }
    if (control.progress && !stopped) {
        control.progress(1.0);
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
