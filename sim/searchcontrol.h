#pragma once

#include <atomic>
#include <functional>

namespace korlan {

// How a caller watches and stops a long search (the optimiser, the trade-off fronts, the race
// plan) from outside.
struct SearchControl {
    // Fraction of the search done, 0..1, called on the thread that runs the search; 1 only
    // when the search has ended without being cancelled.
    std::function<void(double)> progress;
    // Set from any thread to stop the search early; the result then says it was cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Search threads, the calling one included; 0 = one per processor.
    int threads = 0;
};

} // namespace korlan
