/*
 * Turns a recorded loop into the circuit's points. DrivenLoop reverses the loop when asked and
 * moves its beginning to the start line. SampleLoop then takes equally spaced points along it,
 * with heights averaged by a running integral of height over distance. HeightIntegral precomputes
 * the integral at every point, so the mean over any window is a difference of two lookups divided
 * by the window, wrapping round the loop for windows before its beginning or past its end.
 */
#include "loopsampling.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace korlan {

namespace {

// Windows of a millimetre or less are treated as no smoothing.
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
        // Whole laps are split off first: on a 1000 m loop, distance -50 gives laps -1 and s 950,
        // so the result is the integral up to 950 m less one whole lap.
        const double laps = std::floor(distance / loop_.length);
        const double s = std::clamp(distance - laps * loop_.length, 0.0, loop_.length);
        const auto after = std::upper_bound(loop_.along.begin(), loop_.along.end(), s);
        // upper_bound minus one picks the last point at or before s, which needs the first point's
        // along to be no more than 0.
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
    // A start at the loop's full length is the same place as its first point, so it is treated as
    // 0.
    const double start = options.startAt < loop.length ? options.startAt : 0.0;
    if (start == 0.0) {
        return turned;
    }
    return StartingAt(turned, start);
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
    // The first PointCount-1 points split the loop into PointCount-1 equal stretches; the last
    // point, at the full length, is the first point again and is copied from it.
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
