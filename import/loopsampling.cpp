#include "loopsampling.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace korlan {

namespace {

constexpr double SamePlace = 0.001; // metres

// The integral of the loop's height over distance, from its first point to `distance`, for any
// distance: the height is linear along each stretch, so each stretch adds a trapezium.
class HeightIntegral {
public:
    explicit HeightIntegral(const TrackLoop& loop) : loop_(loop), before_(loop.points.size()) {
        for (std::size_t i = 1; i < loop.points.size(); ++i) {
            before_[i] = before_[i - 1] + Trapezium(i - 1, loop.along[i]);
        }
        total_ = before_.back() + Trapezium(loop.points.size() - 1, loop.length);
    }

    [[nodiscard]] double upTo(double distance) const {
        const double laps = std::floor(distance / loop_.length);
        const double s = std::clamp(distance - laps * loop_.length, 0.0, loop_.length);
        const auto after = std::upper_bound(loop_.along.begin(), loop_.along.end(), s);
        const auto index = static_cast<std::size_t>(after - loop_.along.begin()) - 1;
        return laps * total_ + before_[index] + Trapezium(index, s);
    }

private:
    // From point `index` to `distance` (not beyond the stretch after it).
    [[nodiscard]] double Trapezium(std::size_t index, double distance) const {
        const double run = distance - loop_.along[index];
        const double height = PointAlong(loop_, distance).height;
        return run * (loop_.points[index].height + height) / 2.0;
    }

    const TrackLoop& loop_;
    std::vector<double> before_;
    double total_ = 0.0;
};

} // namespace

Expected<TrackLoop> DrivenLoop(const TrackLoop& loop, const ImportOptions& options) {
    if (!(options.startAt >= 0.0 && options.startAt <= loop.length)) {
        return Error{"the start line cannot lie " + ShortNumber(options.startAt) +
                     " m along a loop of " + MetresText(loop.length)};
    }
    if (!(options.smoothing >= 0.0) || !std::isfinite(options.smoothing)) {
        return Error{"the smoothing must be 0 m or more, not " + ShortNumber(options.smoothing)};
    }
    const TrackLoop turned = options.reverse ? Reversed(loop) : loop;
    const double start = options.startAt < loop.length ? options.startAt : 0.0;
    if (start == 0.0) {
        return turned;
    }
    TrackLoop driven;
    driven.closingGap = turned.closingGap;
    driven.hasElevation = turned.hasElevation;
    driven.points.push_back(PointAlong(turned, start));
    const auto after = std::upper_bound(turned.along.begin(), turned.along.end(), start);
    const auto first = static_cast<std::size_t>(after - turned.along.begin());
    const std::size_t count = turned.points.size();
    for (std::size_t n = 0; n < count; ++n) {
        const LoopPoint& point = turned.points[(first + n) % count];
        const LoopPoint& last = driven.points.back();
        if (std::hypot(point.x - last.x, point.y - last.y) >= SamePlace) {
            driven.points.push_back(point);
        }
    }
    const LoopPoint& back = driven.points.back();
    if (std::hypot(back.x - driven.points.front().x, back.y - driven.points.front().y) <
        SamePlace) {
        driven.points.pop_back();
    }
    driven.along.assign(driven.points.size(), 0.0);
    for (std::size_t i = 1; i < driven.points.size(); ++i) {
        const LoopPoint& from = driven.points[i - 1];
        const LoopPoint& to = driven.points[i];
        driven.along[i] = driven.along[i - 1] + std::hypot(to.x - from.x, to.y - from.y);
    }
    driven.length = driven.along.back() +
                    std::hypot(driven.points.front().x - back.x, driven.points.front().y - back.y);
    return driven;
}

double SmoothedHeight(const TrackLoop& loop, double distance, double window) {
    window = std::min(window, loop.length);
    if (!(window > SamePlace)) {
        return PointAlong(loop, distance).height;
    }
    const HeightIntegral integral(loop);
    return (integral.upTo(distance + window / 2.0) - integral.upTo(distance - window / 2.0)) /
           window;
}

CircuitPoints SampleLoop(const TrackLoop& driven, double smoothing) {
    CircuitPoints points{};
    const double window = std::min(smoothing, driven.length);
    const HeightIntegral integral(driven);
    const double spacing = driven.length / (PointCount - 1);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const double distance = spacing * static_cast<double>(k);
        points.at(k) = PointAlong(driven, distance);
        if (window > SamePlace) {
            points.at(k).height =
                (integral.upTo(distance + window / 2.0) - integral.upTo(distance - window / 2.0)) /
                window;
        }
    }
    points.back() = points.front();
    double lowestX = points.front().x;
    double lowestY = points.front().y;
    for (const LoopPoint& point : points) {
        lowestX = std::min(lowestX, point.x);
        lowestY = std::min(lowestY, point.y);
    }
    for (LoopPoint& point : points) {
        point.x = point.x - lowestX + SheetMargin;
        point.y = point.y - lowestY + SheetMargin;
    }
    return points;
}

} // namespace korlan
