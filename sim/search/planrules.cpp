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

} // namespace korlan
