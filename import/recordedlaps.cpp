#include "recordedlaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace korlan {

namespace {

double Apart(const PlanePoint& a, const PlanePoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The place on the stretch from `a` to `b` nearest `target`, as a share of the stretch.
double NearestShare(const PlanePoint& a, const PlanePoint& b, const PlanePoint& target) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double square = dx * dx + dy * dy;
    if (square == 0.0) {
        return 0.0;
    }
    return std::clamp(((target.x - a.x) * dx + (target.y - a.y) * dy) / square, 0.0, 1.0);
}

PlanePoint Between(const PlanePoint& a, const PlanePoint& b, double share) {
    std::optional<double> height;
    if (a.height && b.height) {
        height = *a.height + (*b.height - *a.height) * share;
    }
    return {a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share, height};
}

// Where a lap ends: on the stretch after point `index`, `share` of the way along it.
struct LapEnd {
    std::size_t index = 0;
    double share = 0.0;
    double distance = 0.0; // from the first point
};

} // namespace

FirstLap TakeFirstLap(const std::vector<PlanePoint>& points) {
    FirstLap lap{points, 1};
    if (points.size() < 3) {
        return lap;
    }
    const PlanePoint& start = points.front();
    // The way the recording sets off: towards the first point that is elsewhere.
    const auto away = std::find_if(points.begin(), points.end(),
                                   [&start](const PlanePoint& p) { return Apart(start, p) > 0.0; });
    if (away == points.end()) {
        return lap;
    }
    const double setOffX = away->x - start.x;
    const double setOffY = away->y - start.y;

    std::optional<LapEnd> firstEnd;
    std::optional<LapEnd> passing; // the nearest place of the passage under way
    bool gone = false;             // far enough from the start to come back to it
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const PlanePoint& a = points[i];
        const PlanePoint& b = points[i + 1];
        if (!gone) {
            gone = Apart(start, b) > 2.0 * PassingStart;
            continue;
        }
        const double share = NearestShare(a, b, start);
        const double distance = Apart(Between(a, b, share), start);
        const bool sameWay = (b.x - a.x) * setOffX + (b.y - a.y) * setOffY > 0.0;
        if (distance <= PassingStart && sameWay && (!passing || distance < passing->distance)) {
            passing = LapEnd{i, share, distance};
        }
        if (passing && Apart(start, b) > 2.0 * PassingStart) {
            // Gone on past the start: a lap ended there and another began.
            if (!firstEnd) {
                firstEnd = passing;
            }
            ++lap.lapsInRecording;
            passing.reset();
        }
    }
    if (firstEnd) {
        lap.points.assign(points.begin(),
                          points.begin() + static_cast<std::ptrdiff_t>(firstEnd->index) + 1);
        lap.points.push_back(
            Between(points[firstEnd->index], points[firstEnd->index + 1], firstEnd->share));
    }
    return lap;
}

} // namespace korlan
