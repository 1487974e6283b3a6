#pragma once

#include "runcost.h"
#include "strategy.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

namespace korlan {

// A finishing run: its pair (lap time, cost) and what ranks equal pairs.
struct FrontCandidate {
    int lapTime = 0; // steps - 1
    std::int64_t motorDistance = 0;
    double average = 0.0; // AverageSpeed of its run, m/s
    Strategy strategy;
    int engineOnSteps = 0; // steps of its run with the engine on (seconds)
    int engineStarts = 0;  // of the engine from off, the start line crossed with it off

    [[nodiscard]] RunCost Cost() const { return {engineOnSteps, engineStarts, motorDistance}; }
};

// Of two runs with the same lap time and cost: the higher average, then the smaller strategy.
bool RanksAbove(const FrontCandidate& better, const FrontCandidate& than);

// The best run found so far for each lap time, shared by the search threads, and the least
// cost of any lap at least that fast, which the searches ask at every few steps. A lap time is
// on the front when the objective's value of its best run is below that of every faster lap.
class FrontBest {
public:
    explicit FrontBest(int maxLapTime, CostOrder order = {});

    void Offer(const FrontCandidate& candidate);

    // Whether a run that takes at least `leastLapTime` and costs at least `least` in each part
    // surely adds no pair: a faster run found so far has no higher value, or one at least as
    // fast goes before it. Equal costs never count, so ties are still judged.
    [[nodiscard]] bool Beaten(int leastLapTime, const RunCost& least) const {
        if (leastLapTime > maxLapTime_) {
            return true; // past the step table: the lap cannot finish
        }
        const auto found = [this](int lapTime) {
            return fastest_[static_cast<std::size_t>(lapTime)].load(std::memory_order_relaxed);
        };
        const std::uint64_t faster = found(leastLapTime - 1);
        if (faster != None && order_.Value(UnpackCost(faster)) <= order_.Value(least)) {
            return true;
        }
        const std::uint64_t asFast = found(leastLapTime);
        return asFast != None && order_.Less(UnpackCost(asFast), least);
    }

    // The Pareto-optimal runs, by lap time ascending.
    [[nodiscard]] std::vector<FrontCandidate> Front() const;

private:
    static constexpr std::uint64_t None = std::numeric_limits<std::uint64_t>::max();

    int maxLapTime_;
    CostOrder order_;
    mutable std::mutex mutex_;
    std::map<int, FrontCandidate> best_; // by lap time: few of the step table's lap times occur
    // fastest_[t]: least cost of the runs found with a lap time of t or less, packed.
    std::vector<std::atomic<std::uint64_t>> fastest_;
};

} // namespace korlan
