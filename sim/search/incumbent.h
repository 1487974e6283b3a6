#pragma once

#include "runcost.h"
#include "strategy.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace korlan {

// A strategy that meets the conditions, with what ranks it.
struct Candidate {
    std::int64_t motorDistance = 0;
    double average = 0.0; // AverageSpeed of its run, m/s
    Strategy strategy;
    // Where its first stretch starts (a pulse plan's may start past the line): the plan
    // [[firstStart, D1], [A2, D2]].
    int firstStart = 0;
    int engineOnSteps = 0; // steps of its run with the engine on (seconds)
    int engineStarts = 0;  // of the engine from off, the start line crossed with it off
    int lapSteps = 0;      // steps of its lap: N

    [[nodiscard]] RunCost Cost() const { return {engineOnSteps, engineStarts, motorDistance}; }
};

// The cost under the order first; then, for the fuel burned, the shorter lap; then the highest
// average speed, then the smallest strategy and first start.
bool Ranks(const Candidate& better, const Candidate& than, const CostOrder& order = {});

// The best candidate found so far, shared by the search threads.
class Incumbent {
public:
    Incumbent() = default; // the figure's order
    explicit Incumbent(CostOrder order) : order_(std::move(order)) {}

    void Offer(const Candidate& candidate);

    // The motor distance that a search may still not exceed; the largest number while there
    // is no candidate. Cheap enough to ask at every step.
    [[nodiscard]] std::int64_t MotorDistanceBound() const {
        return bound_.load(std::memory_order_relaxed);
    }

    // Whether the best found so far goes before every run that costs at least `least` in each
    // part: such runs may be dropped (equal costs are still judged). Cheap enough to ask at
    // every step.
    [[nodiscard]] bool Beats(const RunCost& least) const {
        const std::uint64_t best = cost_.load(std::memory_order_relaxed);
        return best != None && order_.Less(UnpackCost(best), least);
    }

    [[nodiscard]] const CostOrder& order() const { return order_; }
    [[nodiscard]] std::optional<Candidate> Best() const;

private:
    static constexpr std::uint64_t None = std::numeric_limits<std::uint64_t>::max();

    CostOrder order_;
    mutable std::mutex mutex_;
    std::optional<Candidate> best_;
    std::atomic<std::int64_t> bound_{std::numeric_limits<std::int64_t>::max()};
    std::atomic<std::uint64_t> cost_{None};
};

} // namespace korlan
