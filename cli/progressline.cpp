/*
 * Writes throttled progress lines to an error stream: Report remembers when it last wrote and
 * skips a report that arrives within Pause of it, unless it is the first report or the final one
 * at a fraction of 1.0 or more.
 */
#include "progressline.h"

#include <cmath>
#include <utility>

namespace korlan::cli {

namespace {

// The least gap between two written lines, so at most four a second.
constexpr std::chrono::milliseconds Pause{250};

} // namespace

ProgressLine::ProgressLine(std::ostream& err, std::string what)
    : err_(err), what_(std::move(what)) {}

void ProgressLine::Report(const SearchStatus& status) {
    const Clock::time_point now = Clock::now();
    const bool last = status.fraction >= 1.0;
    // The first report is always written because written_ starts false; last_ is only read after
    // it has been set.
    if (written_ && !last && now - last_ < Pause) {
        return;
    }
    written_ = true;
    last_ = now;
    // Whole percents, never rounded up to a 100 that is not yet reached.
    const auto percent = static_cast<int>(std::floor(status.fraction * 100.0));
    err_ << what_ << ": " << percent << "% done, ";
    if (status.bestMotorDistance) {
        err_ << "best so far " << *status.bestMotorDistance << " m motor distance";
    } else {
        err_ << "nothing found yet";
    }
    err_ << '\n' << std::flush;
}

} // namespace korlan::cli
