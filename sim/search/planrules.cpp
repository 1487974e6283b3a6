#include "planrules.h"

#include <algorithm>
#include <cmath>

namespace korlan {

namespace {

// Longer than any lap the sliders allow: a stretch that must be longer fits in no plan.
constexpr double LongestStretch = 1 << 20;

} // namespace

std::int64_t LeastStretch(double speed) {
    if (!(speed > 0.0)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::ceil(std::min(speed, LongestStretch)));
}

std::optional<SecondStretch> ShortestSecondStretch(const BoundaryWindow& restart,
                                                   const BoundaryWindow& stop, std::int64_t least) {
    const std::int64_t length = LeastSecondStretch(restart, stop, least);
    if (restart.empty() || stop.empty() ||
        static_cast<std::int64_t>(stop.hi) - restart.lo < length) {
        return std::nullopt;
    }
    const auto activation2 = static_cast<int>(std::max<std::int64_t>(restart.lo, stop.lo - length));
    return SecondStretch{activation2, static_cast<int>(activation2 + length)};
}

} // namespace korlan
