/*
 * Shares indices in order among helper threads and the caller through one atomic counter; work
 * returning false stops every loop.
 */
#include "parallelloop.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace korlan {

int SearchThreads(int requested) {
    if (requested > 0) {
        return requested;
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

void ForEachIndex(std::size_t count, int threads,
                  const std::function<bool(std::size_t i, bool reports)>& work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto loop = [&](bool reports) {
        // next++ is atomic, so each index goes to exactly one thread.
        for (std::size_t i = next++; i < count && !stop; i = next++) {
            if (!work(i, reports)) {
                stop = true;
            }
        }
    };
    const std::size_t used = std::min(static_cast<std::size_t>(SearchThreads(threads)), count);
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < used; ++i) {
        helpers.emplace_back(loop, false);
    }
    // The caller works too; helpers' jthreads join on return, so every loop has ended first.
    loop(true);
}

} // namespace korlan
