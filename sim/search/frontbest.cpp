/*
 * Keeps the best candidate for each lap time in a map guarded by a mutex. It also keeps, in
 * atomics read without the lock, the least packed cost of any lap at or below each time. Offer
 * replaces a lap time's best only when the new cost orders below it, or ties with it and ranks
 * above it. It then carries that cost forward through the later lap times. Front reads the map in
 * ascending lap time.
 */
#include "frontbest.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace korlan {

bool RanksAbove(const FrontCandidate& better, const FrontCandidate& than) {
    if (better.average != than.average) {
        return better.average > than.average;
    }
    return better.strategy < than.strategy;
}

FrontBest::FrontBest(int maxLapTime, CostOrder order)
    : maxLapTime_(std::max(maxLapTime, 0)), order_(std::move(order)),
      fastest_(static_cast<std::size_t>(maxLapTime_) + 1) {
    for (std::atomic<std::uint64_t>& least : fastest_) {
        least.store(None);
    }
}

void FrontBest::Offer(const FrontCandidate& candidate) {
    if (candidate.lapTime < 1 || candidate.lapTime > maxLapTime_) {
        return; // no lap of the step table: nothing a search finds
    }
    const std::lock_guard lock(mutex_);
    const auto [known, added] = best_.try_emplace(candidate.lapTime, candidate);
    FrontCandidate& best = known->second;
    const RunCost cost = candidate.Cost();
    if (!added && (order_.Less(best.Cost(), cost) ||
                   (!order_.Less(cost, best.Cost()) && !RanksAbove(candidate, best)))) {
        return;
    }
    best = candidate;
    for (int t = candidate.lapTime; t <= maxLapTime_; ++t) {
        std::atomic<std::uint64_t>& least = fastest_[static_cast<std::size_t>(t)];
        const std::uint64_t known = least.load(std::memory_order_relaxed);
        // Each entry already holds the least cost of every faster lap, so the carry stops at the
        // first one that is no higher than the new cost.
        if (known != None && !order_.Less(cost, UnpackCost(known))) {
            break; // from here on a faster lap already costs no more
        }
        least.store(PackCost(cost), std::memory_order_relaxed);
    }
}

std::vector<FrontCandidate> FrontBest::Front() const {
    const std::lock_guard lock(mutex_);
    std::vector<FrontCandidate> front;
    for (const auto& [lapTime, best] : best_) {
        // A lap time is kept only when its value is below that of the last kept, faster lap; e.g.
        // values 9, 7, 8, 5 keep 9, 7 and 5.
        if (front.empty() || order_.Value(best.Cost()) < order_.Value(front.back().Cost())) {
            front.push_back(best);
        }
    }
    return front;
}

} // namespace korlan
