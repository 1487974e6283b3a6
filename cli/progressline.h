#pragma once

#include "searchcontrol.h"

#include <chrono>
#include <ostream>
#include <string>

namespace korlan::cli {

// The progress of a long search as lines on the error stream, a few a second at most:
// "<what>: 42% done, best so far 1234 m" (or "nothing found yet"). The last report, at 100%,
// is always written.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, std::string what);

    void Report(const SearchStatus& status);

private:
    using Clock = std::chrono::steady_clock;

    std::ostream& err_;
    std::string what_;
    Clock::time_point last_;
    bool written_ = false;
};

} // namespace korlan::cli
