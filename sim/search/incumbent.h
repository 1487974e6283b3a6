#pragma once

#include "strategy.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace korlan {

// A strategy that meets the conditions, with what ranks it.
struct Candidate {
    std::int64_t motorDistance = 0;
    double average = 0.0; // AverageSpeed of its run, m/s
    Strategy strategy;
    // Where its first stretch starts (a pulse plan's may start past the line): the plan
    // [[firstStart, D1], [A2, D2]].
    int firstStart = 0;
};

// Least motor distance first, then the highest average speed, then the smallest strategy and
// first start.
bool Ranks(const Candidate& better, const Candidate& than);

// The best candidate found so far, shared by the search threads.
class Incumbent {
public:
    void Offer(const Candidate& candidate);

    // The motor distance that a search may still not exceed; the largest number while there
    // is no candidate. Cheap enough to ask at every step.
    [[nodiscard]] std::int64_t MotorDistanceBound() const {
        return bound_.load(std::memory_order_relaxed);
    }

    [[nodiscard]] std::optional<Candidate> Best() const;

private:
    mutable std::mutex mutex_;
    std::optional<Candidate> best_;
    std::atomic<std::int64_t> bound_{std::numeric_limits<std::int64_t>::max()};
};

} // namespace korlan
