#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace korlan {

// How far a search has got, and the best it has found so far.
struct SearchStatus {
    double fraction = 0.0; // as `progress` reports it
    // The least motor distance (metres) of the answers found so far, while there are any.
    std::optional<std::int64_t> bestMotorDistance;
};

// How a caller watches and stops a long search (the optimiser, the trade-off fronts, the race
// plan) from outside.
struct SearchControl {
    // Fraction of the search done, 0..1, called on the thread that runs the search; 1 only
    // when the search has ended without being cancelled.
    std::function<void(double)> progress;
    // Called where `progress` is, right after it, with the best found so far as well; searches
    // that have no single best leave it alone.
    std::function<void(const SearchStatus&)> status;
    // Set from any thread to stop the search early; the result then says it was cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Search threads, the calling one included; 0 = one per processor.
    int threads = 0;

    // Tells `progress` and `status` how far the search is, with the least motor distance of the
    // answers found so far.
    void Report(double fraction, std::optional<std::int64_t> bestMotorDistance) const {
        if (progress) {
            progress(fraction);
        }
        if (status) {
            status(SearchStatus{fraction, bestMotorDistance});
        }
    }
};

} // namespace korlan
