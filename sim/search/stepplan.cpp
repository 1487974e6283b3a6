#include "stepplan.h"

#include "lapstep.h"
#include "planrules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korlan {

namespace {

struct Window {
    std::int64_t lo = 0;
    std::int64_t hi = -1;
};

// The whole metres that step i (0-based, i >= 1) reaches first: a boundary there gives the step
// its state.
Window WindowOf(const SteppedLap& lap, std::size_t i, int lapLimit) {
    const BoundaryWindow window =
        StepWindow(lap.distances[i - 1], lap.distances[i], i == 1, lapLimit);
    return {window.lo, window.hi};
}

// The shortest stretch whose first step is `first` and that ends in the window of the step
// after `last`, starting at `lower` or later: its start and end, latest start of equals that
// ends earliest.
struct Placed {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
std::optional<Placed> Place(const SteppedLap& lap, std::size_t first, std::size_t last,
                            std::int64_t lower, int lapLimit) {
    const Window from = WindowOf(lap, first, lapLimit);
    const Window to = WindowOf(lap, last + 1, lapLimit);
    const std::int64_t least = LeastStretch(lap.speeds[first - 1]);
    const std::int64_t lowest = std::max(from.lo, lower);
    const std::int64_t start = std::min(from.hi, std::max(lowest, to.lo - least));
    if (start < lowest) {
        return std::nullopt;
    }
    const std::int64_t end = std::max(to.lo, start + least);
    if (end > to.hi) {
        return std::nullopt;
    }
    return Placed{start, end};
}

} // namespace

SteppedLap StepsOf(const LapStepper& stepper, const PulsePlan& plan) {
    SteppedLap lap;
    CarState car = stepper.Start();
    lap.distances.push_back(car.d);
    lap.speeds.push_back(car.speed);
    lap.engineOn.push_back(false);
    for (;;) {
        const bool on = plan.EngineOn(car.d + car.speed);
        const StepOutcome outcome = stepper.Step(car, on);
        lap.distances.push_back(car.d);
        lap.speeds.push_back(car.speed);
        lap.engineOn.push_back(on);
        if (outcome != StepOutcome::Going) {
            return lap;
        }
    }
}

std::optional<PulsePlan> CheapestPlan(const SteppedLap& lap, int lapLimit, int mostPulses) {
    const std::size_t steps = lap.distances.size();
    if (steps < 2 || lap.engineOn.size() != steps || lap.speeds.size() != steps ||
        lap.engineOn[steps - 1]) {
        return std::nullopt;
    }
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 1; i < steps; ++i) {
        if (!lap.engineOn[i]) {
            continue;
        }
        if (runs.empty() || runs.back().second != i - 1) {
            runs.emplace_back(i, i);
        } else {
            runs.back().second = i;
        }
    }
    if (runs.size() > static_cast<std::size_t>(mostPulses)) {
        return std::nullopt;
    }
    // Each stretch as late and as short as its windows allow: it then also ends as early as it
    // can, which leaves the next one the most room for its pause.
    PulsePlan plan;
    for (const auto& [first, last] : runs) {
        // The pause before a stretch is at least the step that starts it, as the stretch is.
        const std::int64_t lower =
            plan.stretches.empty()
                ? 0
                : plan.stretches.back().end +
                      std::max<std::int64_t>(1, LeastStretch(lap.speeds[first - 1]));
        const std::optional<Placed> placed = Place(lap, first, last, lower, lapLimit);
        if (!placed) {
            return std::nullopt;
        }
        plan.stretches.push_back({static_cast<int>(placed->start), static_cast<int>(placed->end)});
    }
    return plan;
}

int EngineRuns(const SteppedLap& lap) {
    int runs = 0;
    for (std::size_t i = 1; i < lap.engineOn.size(); ++i) {
        runs += lap.engineOn[i] && !lap.engineOn[i - 1] ? 1 : 0;
    }
    return runs;
}

} // namespace korlan
