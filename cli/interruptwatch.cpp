#include "interruptwatch.h"

namespace korlan::cli {

namespace {

// Lock-free, so setting it is safe in a signal handler.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int /*signal*/) {
    interrupted.store(true);
}

} // namespace

InterruptWatch::InterruptWatch() {
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The handler runs once: a second Ctrl+C finds the default action again and ends the
    // program. A read it interrupts goes on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    installed_ = sigaction(SIGINT, &action, &previous_) == 0;
}

InterruptWatch::~InterruptWatch() {
    if (installed_) {
        sigaction(SIGINT, &previous_, nullptr);
    }
}

const std::atomic<bool>& InterruptWatch::flag() {
    return interrupted;
}

} // namespace korlan::cli
