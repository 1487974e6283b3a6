#include "frontbest.h"

#include <algorithm>
#include <limits>

namespace korlan {

bool RanksAbove(const FrontCandidate& better, const FrontCandidate& than) {
    if (better.average != than.average) {
        return better.average > than.average;
    }
    return better.strategy < than.strategy;
}

FrontBest::FrontBest(int maxLapTime)
    : maxLapTime_(std::max(maxLapTime, 0)), fastest_(static_cast<std::size_t>(maxLapTime_) + 1) {
    for (std::atomic<std::int64_t>& least : fastest_) {
        least.store(std::numeric_limits<std::int64_t>::max());
    }
}

void FrontBest::Offer(const FrontCandidate& candidate) {
    if (candidate.lapTime < 1 || candidate.lapTime > maxLapTime_) {
        return; // no lap of the step table: nothing a search finds
    }
    const std::lock_guard lock(mutex_);
    const auto [known, added] = best_.try_emplace(candidate.lapTime, candidate);
    FrontCandidate& best = known->second;
    if (!added &&
        (best.motorDistance < candidate.motorDistance ||
         (best.motorDistance == candidate.motorDistance && !RanksAbove(candidate, best)))) {
        return;
    }
    best = candidate;
    for (int t = candidate.lapTime; t <= maxLapTime_; ++t) {
        std::atomic<std::int64_t>& least = fastest_[static_cast<std::size_t>(t)];
        if (least.load(std::memory_order_relaxed) <= candidate.motorDistance) {
            break; // from here on a faster lap already needs no more
        }
        least.store(candidate.motorDistance, std::memory_order_relaxed);
    }
}

std::vector<FrontCandidate> FrontBest::Front() const {
    const std::lock_guard lock(mutex_);
    std::vector<FrontCandidate> front;
    for (const auto& [lapTime, best] : best_) {
        if (front.empty() || best.motorDistance < front.back().motorDistance) {
            front.push_back(best);
        }
    }
    return front;
}

} // namespace korlan
