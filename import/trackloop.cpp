/*
 * Builds and reshapes the closed loop of plan points a circuit is made from. MakeTrackLoop merges
 * repeated points, drops a last point that repeats the first, refuses loops with too few distinct
 * places, the wrong length or too little enclosed area, and fills missing heights. Measure fills
 * along (each point's distance from the first) and length (closing stretch included); PointAlong,
 * StartingAt and Reversed all read these, so every change to the points is followed by Measure.
 */
#include "trackloop.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

namespace korlan {

namespace {

constexpr double SamePlace = 0.001; // metres

double PlanDistance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

void Measure(TrackLoop& loop) {
    // A 100 m square (0,0), (100,0), (100,100), (0,100) gives along 0, 100, 200, 300 and length
    // 400; back() needs at least one point.
    loop.along.assign(loop.points.size(), 0.0);
    double distance = 0.0;
    for (std::size_t i = 1; i < loop.points.size(); ++i) {
        const LoopPoint& from = loop.points[i - 1];
        const LoopPoint& to = loop.points[i];
        distance += PlanDistance(from.x, from.y, to.x, to.y);
        loop.along[i] = distance;
    }
    const LoopPoint& last = loop.points.back();
    const LoopPoint& first = loop.points.front();
    loop.length = distance + PlanDistance(last.x, last.y, first.x, first.y);
}

// Heights for the points that have none, linear in distance between the nearest points with
// one before and after (around the loop); all 0 when no point has one.
void FillHeights(TrackLoop& loop, const std::vector<std::optional<double>>& heights) {
    std::vector<std::size_t> known;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (heights[i]) {
            known.push_back(i);
        }
    }
    // With no known height every point keeps the 0 it was made with.
    loop.hasElevation = !known.empty();
    if (known.empty()) {
        return;
    }
    for (std::size_t k = 0; k < known.size(); ++k) {
        const std::size_t from = known[k];
        // Known indices ascend, so only the last pair wraps; with one known point `to` equals
        // `from`, the span is the whole length and every point gets that height.
        const std::size_t to = known[(k + 1) % known.size()];
        const double h0 = *heights[from];
        const double h1 = *heights[to];
        loop.points[from].height = h0;
        // The distance from `from` to `to` going forward, around the loop when it wraps.
        const double span = to > from ? loop.along[to] - loop.along[from]
                                      : loop.length - loop.along[from] + loop.along[to];
        for (std::size_t i = (from + 1) % heights.size(); i != to; i = (i + 1) % heights.size()) {
            const double done = i > from ? loop.along[i] - loop.along[from]
                                         : loop.length - loop.along[from] + loop.along[i];
            // On the square with 10 m at point 0 and 20 m at point 2, point 1 gets 10 + 10 * 100 /
            // 200 = 15, and point 3 (from 2 round to 0, span 200) gets 20 - 10 * 100 / 200 = 15.
            loop.points[i].height = span > 0.0 ? h0 + (h1 - h0) * done / span : h0;
        }
    }
}

// The plan area the loop encloses, by the shoelace formula (lobes turning the other way count
// against it).
double EnclosedArea(const TrackLoop& loop) {
    double twice = 0.0;
    const std::size_t count = loop.points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const LoopPoint& a = loop.points[i];
        const LoopPoint& b = loop.points[(i + 1) % count];
        // Relative to the first point, so that far-off coordinates lose no precision.
        twice += (a.x - loop.points[0].x) * (b.y - loop.points[0].y) -
                 (b.x - loop.points[0].x) * (a.y - loop.points[0].y);
    }
    // The 100 m square gives twice = 20000 and an area of 10000 square metres.
    return std::fabs(twice) / 2.0;
}

std::size_t DistinctPlaces(const std::vector<LoopPoint>& points) {
    std::set<std::pair<double, double>> places;
    for (const LoopPoint& point : points) {
        places.emplace(point.x, point.y);
        // Counting stops at 3, so the result is exact only below 3; places compare exactly, not
        // within SamePlace.
        if (places.size() >= 3) {
            break;
        }
    }
    return places.size();
}

} // namespace

Expected<TrackLoop> MakeTrackLoop(const std::vector<PlanePoint>& points) {
    TrackLoop loop;
    std::vector<std::optional<double>> heights;
    for (const PlanePoint& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            return Error{"the track's positions cannot be placed on a plane"};
        }
        if (!loop.points.empty() && PlanDistance(loop.points.back().x, loop.points.back().y,
                                                 point.x, point.y) < SamePlace) {
            // A point within SamePlace of the last kept one is merged into it: the kept position
            // stays, and the merged point's height is used only where the kept one had none.
            if (!heights.back()) {
                heights.back() = point.height;
            }
            continue;
        }
        loop.points.push_back({point.x, point.y, 0.0});
        heights.push_back(point.height);
    }
    if (!points.empty()) {
        const PlanePoint& first = points.front();
        const PlanePoint& last = points.back();
        // Measured between the first and last input points, before any merging.
        loop.closingGap = PlanDistance(last.x, last.y, first.x, first.y);
    }
    if (loop.points.size() > 1 &&
        PlanDistance(loop.points.back().x, loop.points.back().y, loop.points.front().x,
                     loop.points.front().y) < SamePlace) {
        // A last point repeating the first is dropped, handing its height to the first when the
        // first has none.
        if (!heights.front()) {
            heights.front() = heights.back();
        }
        loop.points.pop_back();
        heights.pop_back();
    }
    const std::size_t distinct = DistinctPlaces(loop.points);
    if (distinct < 3) {
        return Error{"the track has " + std::to_string(distinct) +
                     " distinct points; at least 3 are needed for a loop"};
    }
    Measure(loop);
    if (loop.length < ShortestLoop) {
        return Error{"the loop is " + MetresText(loop.length) + " long; at least " +
                     MetresText(ShortestLoop) + " are needed"};
    }
    // !(… <= …) also refuses a NaN length.
    if (!(loop.length <= LongestLoop)) {
        return Error{"the loop is " + MetresText(loop.length) + " long; at most " +
                     MetresText(LongestLoop) + " fit the strategy sliders"};
    }
    // A circle's area is its radius times its length over 2, so this asks for as much area per
    // metre as a circle of radius NarrowestLoop; a track out and back along itself encloses almost
    // none.
    if (EnclosedArea(loop) < NarrowestLoop * loop.length / 2.0) {
        return Error{"the track doubles back on itself and encloses no loop"};
    }
    // Heights come last because interpolating them needs along and length from Measure.
    FillHeights(loop, heights);
    return loop;
}

double AllowedGap(double length) {
    return std::max(AllowedGapFloor, AllowedGapShare * length);
}

std::optional<Error> OpenEndsProblem(const TrackLoop& loop) {
    if (!(loop.closingGap > AllowedGap(loop.length))) {
        return std::nullopt;
    }
    // The gap as a whole per cent of the loop: 12 m on a 400 m loop gives 3.
    const double share = std::round(loop.closingGap / loop.length * 100.0);
    return Error{"its ends are " + MetresText(loop.closingGap) + " apart, " + ShortNumber(share) +
                 " % of the " + MetresText(loop.length) +
                 " loop; joining them would add a straight that was never recorded"};
}

TrackLoop StartingAt(const TrackLoop& loop, double distance) {
    TrackLoop moved;
    moved.closingGap = loop.closingGap;
    moved.hasElevation = loop.hasElevation;
    moved.points.push_back(PointAlong(loop, distance));
    // For a distance from 0 to length, points strictly beyond it come next, the walk wrapping past
    // the end to point 0.
    const auto after = std::upper_bound(loop.along.begin(), loop.along.end(), distance);
    const auto first = static_cast<std::size_t>(after - loop.along.begin());
    const std::size_t count = loop.points.size();
    for (std::size_t n = 0; n < count; ++n) {
        const LoopPoint& point = loop.points[(first + n) % count];
        const LoopPoint& last = moved.points.back();
        // Points within SamePlace of the last one added are skipped, so a start on or a hair
        // before a point adds no zero-length stretch.
        if (PlanDistance(point.x, point.y, last.x, last.y) >= SamePlace) {
            moved.points.push_back(point);
        }
    }
    const LoopPoint& front = moved.points.front();
    const LoopPoint& back = moved.points.back();
    // The walk ends on the point before the start; if that lies on the new first point it is
    // dropped.
    if (moved.points.size() > 1 && PlanDistance(back.x, back.y, front.x, front.y) < SamePlace) {
        moved.points.pop_back();
    }
    Measure(moved);
    return moved;
}

TrackLoop Reversed(const TrackLoop& loop) {
    TrackLoop reversed = loop;
    // The first point stays first and the rest run backwards: A, B, C, D becomes A, D, C, B,
    // keeping the start and flipping the direction.
    std::reverse(reversed.points.begin() + 1, reversed.points.end());
    Measure(reversed);
    return reversed;
}

LoopPoint PointAlong(const TrackLoop& loop, double distance) {
    // Wraps the distance into 0 to length: -50 on a 400 m loop becomes 350.
    double s = std::fmod(distance, loop.length);
    if (s < 0.0) {
        s += loop.length;
    }
    // The last point at or before s; the stretch after it ends at the next point, or at the first.
    const auto after = std::upper_bound(loop.along.begin(), loop.along.end(), s);
    // along[0] is 0 and s is not negative, so upper_bound never returns the first element and
    // index is valid.
    const auto index = static_cast<std::size_t>(after - loop.along.begin()) - 1;
    const LoopPoint& from = loop.points[index];
    const bool closing = index + 1 == loop.points.size();
    const LoopPoint& to = closing ? loop.points.front() : loop.points[index + 1];
    const double end = closing ? loop.length : loop.along[index + 1];
    const double span = end - loop.along[index];
    // The clamp and the zero-span guard keep t within 0 to 1 even when rounding puts s at the very
    // end of the loop.
    const double t = span > 0.0 ? std::clamp((s - loop.along[index]) / span, 0.0, 1.0) : 0.0;
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
            from.height + (to.height - from.height) * t};
}

} // namespace korlan
