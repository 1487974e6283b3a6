#include "trackprofile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace korlan {

namespace {

constexpr int LastStepPoint = PointCount - 1; // a step never moves the last point passed beyond

} // namespace

TrackProfile::TrackProfile(const Table<PointCount>& cumDistance,
                           const Table<PointCount>& gradient) {
    for (int k = 1; k <= PointCount; ++k) {
        cumDistance_[static_cast<std::size_t>(k)] = cumDistance(k);
    }
    // The step starts at point 1 with distance 0 and searches the points forward.
    usable_ = cumDistance(1) <= 0.0;
    for (int k = 2; k <= PointCount; ++k) {
        usable_ = usable_ && cumDistance(k) >= cumDistance(k - 1) && std::isfinite(cumDistance(k));
    }
    greatest_ = gradient(1);
    for (int first = 1; first <= LastStepPoint; ++first) {
        usable_ = usable_ && std::isfinite(gradient(first));
        greatest_ = std::max(greatest_, gradient(first));
        double least = gradient(first);
        for (int last = first; last <= LastStepPoint; ++last) {
            least = std::min(least, gradient(last));
            least_[static_cast<std::size_t>(first)][static_cast<std::size_t>(last)] = least;
        }
    }
}

int TrackProfile::PointAt(double y) const {
    const auto* const first = cumDistance_.begin() + 1;
    const auto* const last = cumDistance_.begin() + LastStepPoint + 1;
    const auto passed = static_cast<int>(std::upper_bound(first, last, y) - first);
    return std::clamp(passed, 1, LastStepPoint);
}

double TrackProfile::LeastSlope(double from1, double from2, double y1, double y2) const {
    const double lastPoint = cumDistance_[PointCount];
    if (y2 < lastPoint) {
        return LeastBetween(PointAt(y1), PointAt(y2));
    }
    // Beyond the last point a step keeps the point it started from: that of its start, which
    // is any point at all for a start beyond the last point too.
    const int first = from2 < lastPoint ? std::min(PointAt(from1), PointAt(y1)) : 1;
    return LeastBetween(first, LastStepPoint);
}

} // namespace korlan
