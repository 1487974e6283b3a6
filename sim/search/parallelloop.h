#pragma once

#include <cstddef>
#include <functional>

namespace korlan {

// The threads a search runs on: `requested`, or one per processor for 0.
[[nodiscard]] int SearchThreads(int requested);

// Runs work(i, reports) for every i < count on `threads` threads (0: one per processor, as
// SearchThreads has it; never more than there are indices), the calling one included (the only
// one whose `reports` is true, so that progress is told on the caller's thread), handing out the
// indices in order; work returns false to stop every thread.
void ForEachIndex(std::size_t count, int threads,
                  const std::function<bool(std::size_t i, bool reports)>& work);

} // namespace korlan
