#include "stepplan.h"

#include "lapstep.h"
#include "planrules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace korlan {

namespace {

constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max() / 4;
// The widest windows of a run of engine-on steps tried for each split it may get.
constexpr int SplitsTried = 4;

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

// The cheapest stretches for the engine-on steps first..last with exactly `splits` gaps inside:
// by the step before each gap, the least motor distance and the end of the stretch before it.
struct BlockPlan {
    std::int64_t cost = Never;
    std::vector<PulseStretch> stretches;
};

std::vector<BlockPlan> BlockPlans(const SteppedLap& lap, std::size_t first, std::size_t last,
                                  int mostSplits, int lapLimit) {
    std::vector<BlockPlan> plans(static_cast<std::size_t>(mostSplits) + 1);
    // best[j][m]: stretches for steps first..m whose last stretch ends after step m, with j
    // splits, m from first to last; a split after m lets the next stretch start at step m + 1.
    const std::size_t count = last - first + 1;
    struct Cell {
        std::int64_t cost = Never;
        std::int64_t end = 0;
        std::size_t from = 0; // the first step of the last stretch
        std::size_t back = 0; // the cell before it: step index in the previous row
    };
    // A split saves at most the width of the window of the step after it, so only the widest
    // windows are tried: a few per split, which keeps long runs of steps cheap.
    std::vector<bool> starts(count, false);
    starts[0] = true;
    if (mostSplits > 0 && count > 1) {
        std::vector<std::size_t> steps(count - 1);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            steps[i] = first + 1 + i;
        }
        const auto width = [&](std::size_t i) {
            const Window window = WindowOf(lap, i, lapLimit);
            return window.hi - window.lo;
        };
        const std::size_t tried =
            std::min(steps.size(), static_cast<std::size_t>(SplitsTried * mostSplits));
        std::partial_sort(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(tried),
                          steps.end(), [&](std::size_t a, std::size_t b) {
                              const std::int64_t wa = width(a);
                              const std::int64_t wb = width(b);
                              return wa != wb ? wa > wb : a < b;
                          });
        for (std::size_t i = 0; i < tried; ++i) {
            starts[steps[i] - first] = true;
        }
    }
    std::vector<std::vector<Cell>> best(plans.size(), std::vector<Cell>(count));
    for (std::size_t j = 0; j < plans.size(); ++j) {
        for (std::size_t m = first; m <= last; ++m) {
            if (m != last && !starts[m + 1 - first]) {
                continue; // no stretch ends here
            }
            Cell& cell = best[j][m - first];
            // The last stretch covers steps s..m.
            for (std::size_t s = first; s <= m; ++s) {
                if (!starts[s - first]) {
                    continue;
                }
                std::int64_t lower = 0;
                std::int64_t before = 0;
                if (s == first) {
                    if (j != 0) {
                        continue;
                    }
                } else {
                    if (j == 0) {
                        continue;
                    }
                    const Cell& previous = best[j - 1][s - 1 - first];
                    if (previous.cost >= Never) {
                        continue;
                    }
                    lower = previous.end + 1;
                    before = previous.cost;
                }
                const std::optional<Placed> placed = Place(lap, s, m, lower, lapLimit);
                if (!placed) {
                    continue;
                }
                const std::int64_t cost = before + (placed->end - placed->start);
                if (cost < cell.cost || (cost == cell.cost && placed->end < cell.end)) {
                    cell = {cost, placed->end, s, s - 1};
                }
            }
        }
        const Cell& whole = best[j][count - 1];
        if (whole.cost >= Never) {
            continue;
        }
        BlockPlan& plan = plans[j];
        plan.cost = whole.cost;
        std::size_t m = last;
        for (std::size_t k = j + 1; k-- > 0;) {
            const Cell& cell = best[k][m - first];
            const std::int64_t lower = k == 0 ? 0 : best[k - 1][cell.back - first].end + 1;
            const std::optional<Placed> placed = Place(lap, cell.from, m, lower, lapLimit);
            plan.stretches.push_back(
                {static_cast<int>(placed->start), static_cast<int>(placed->end)});
            m = cell.back;
        }
        std::reverse(plan.stretches.begin(), plan.stretches.end());
    }
    return plans;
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
    const int spare = mostPulses - static_cast<int>(runs.size());
    // total[j]: the cheapest stretches of the runs so far with j splits in all.
    std::vector<BlockPlan> total(static_cast<std::size_t>(spare) + 1);
    total[0].cost = 0;
    for (const auto& [first, last] : runs) {
        const std::vector<BlockPlan> block = BlockPlans(lap, first, last, spare, lapLimit);
        std::vector<BlockPlan> next(total.size());
        for (std::size_t a = 0; a < total.size(); ++a) {
            if (total[a].cost >= Never) {
                continue;
            }
            for (std::size_t b = 0; a + b < total.size(); ++b) {
                if (block[b].cost >= Never) {
                    continue;
                }
                const std::int64_t cost = total[a].cost + block[b].cost;
                if (cost < next[a + b].cost) {
                    next[a + b].cost = cost;
                    next[a + b].stretches = total[a].stretches;
                    next[a + b].stretches.insert(next[a + b].stretches.end(),
                                                 block[b].stretches.begin(),
                                                 block[b].stretches.end());
                }
            }
        }
        total = std::move(next);
    }
    const BlockPlan* cheapest = nullptr;
    for (const BlockPlan& plan : total) {
        if (plan.cost < Never && (cheapest == nullptr || plan.cost < cheapest->cost)) {
            cheapest = &plan;
        }
    }
    if (cheapest == nullptr) {
        return std::nullopt;
    }
    return PulsePlan{cheapest->stretches};
}

int EngineRuns(const SteppedLap& lap) {
    int runs = 0;
    for (std::size_t i = 1; i < lap.engineOn.size(); ++i) {
        runs += lap.engineOn[i] && !lap.engineOn[i - 1] ? 1 : 0;
    }
    return runs;
}

} // namespace korlan
