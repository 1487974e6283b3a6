#pragma once

#include <atomic>
#include <csignal>

namespace korlan::cli {

// While one is alive, Ctrl+C (SIGINT) no longer ends the program: it sets a flag that a long
// search watches, so that the search can stop cleanly and say what it has found. A second
// Ctrl+C ends the program as usual. One at a time.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    InterruptWatch(InterruptWatch&&) = delete;
    InterruptWatch& operator=(InterruptWatch&&) = delete;

    // Set once Ctrl+C has come.
    [[nodiscard]] static const std::atomic<bool>& flag();

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

} // namespace korlan::cli
