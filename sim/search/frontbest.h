#pragma once

#include "strategy.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace korlan {

// A finishing run: its pair (lap time, motor distance) and what ranks equal pairs.
struct FrontCandidate {
    int lapTime = 0; // steps - 1
    std::int64_t motorDistance = 0;
    double average = 0.0; // AverageSpeed of its run, m/s
    Strategy strategy;
};

// Of two runs with the same pair: the higher average, then the smaller strategy.
bool RanksAbove(const FrontCandidate& better, const FrontCandidate& than);

// The best run found so far for each lap time, shared by the search threads, and the least
// motor distance of any lap at least that fast, which the searches ask at every few steps.
class FrontBest {
public:
    explicit FrontBest(int maxLapTime);

    void Offer(const FrontCandidate& candidate);

    // Whether a run that takes at least `leastLapTime` and uses at least `leastMotorDistance`
    // surely adds no pair: a run found so far is at least as fast and uses no more, and is
    // strictly better in one of the two. Equal pairs never count, so ties are still judged.
    [[nodiscard]] bool Beaten(int leastLapTime, std::int64_t leastMotorDistance) const {
        if (leastLapTime > maxLapTime_) {
            return true; // past the step table: the lap cannot finish
        }
        const auto least = [this](int lapTime) {
            return fastest_[static_cast<std::size_t>(lapTime)].load(std::memory_order_relaxed);
        };
        return least(leastLapTime - 1) <= leastMotorDistance ||
               least(leastLapTime) < leastMotorDistance;
    }

    // The Pareto-optimal runs, by lap time ascending.
    [[nodiscard]] std::vector<FrontCandidate> Front() const;

private:
    int maxLapTime_;
    mutable std::mutex mutex_;
    std::map<int, FrontCandidate> best_; // by lap time: few of the step table's lap times occur
    // fastest_[t]: least motor distance of the runs found with a lap time of t or less.
    std::vector<std::atomic<std::int64_t>> fastest_;
};

} // namespace korlan
