/*
 * Keeps the best candidate under a mutex and ranks each offer by cost, then by tie-breakers. It
 * also copies the winner's motor distance and packed cost into atomics, so searches read a bound
 * without locking.
 */
#include "incumbent.h"

namespace korlan {

bool Ranks(const Candidate& better, const Candidate& than, const CostOrder& order) {
    if (order.Less(better.Cost(), than.Cost())) {
        return true;
    }
    if (order.Less(than.Cost(), better.Cost())) {
        return false;
    }
    // Only when fuel burned is the objective does the shorter lap break a cost tie; a higher
    // average speed comes next.
    if (order.objective() == Objective::Burned && better.lapSteps != than.lapSteps) {
        return better.lapSteps < than.lapSteps;
    }
    if (better.average != than.average) {
        return better.average > than.average;
    }
    if (better.strategy != than.strategy) {
        return better.strategy < than.strategy;
    }
    return better.firstStart < than.firstStart;
}

void Incumbent::Offer(const Candidate& candidate) {
    const std::lock_guard lock(mutex_);
    if (!best_ || Ranks(candidate, *best_, order_)) {
        best_ = candidate;
        // MotorDistanceBound and Beats read these without the lock.
        bound_.store(candidate.motorDistance, std::memory_order_relaxed);
        cost_.store(PackCost(candidate.Cost()), std::memory_order_relaxed);
    }
}

std::optional<Candidate> Incumbent::Best() const {
    const std::lock_guard lock(mutex_);
    return best_;
}

} // namespace korlan
