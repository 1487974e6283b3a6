#pragma once

#include "modglobal.h"

#include <array>

namespace korlan {

// The slopes of a circuit as the lap step reads them, for bounds that must hold for every step
// landing somewhere in a stretch of road. A step that lands at distance y uses the slope of the
// last point passed, PointAt(y), while y is short of CumDistance(PointCount); a step landing
// beyond it keeps the point it started from.
class TrackProfile {
public:
    TrackProfile(const Table<PointCount>& cumDistance, const Table<PointCount>& gradient);

    // False when the tables are not those of a usable circuit (a distance that does not grow,
    // a slope that is not a finite number): no bound may then rely on them.
    [[nodiscard]] bool usable() const { return usable_; }

    // The last point passed at distance y, 1 .. PointCount - 1, for y short of the last point.
    [[nodiscard]] int PointAt(double y) const;

    // The least slope (the steepest descent) that a step may use which starts anywhere in
    // [from1, from2] and lands anywhere in [y1, y2].
    [[nodiscard]] double LeastSlope(double from1, double from2, double y1, double y2) const;

    // The least slope of any step from a car that has passed `point` (the car keeps to it or
    // to later points).
    [[nodiscard]] double LeastSlopeFrom(int point) const {
        return LeastBetween(point, PointCount - 1);
    }

    // The greatest slope (the steepest climb) of any step on the lap.
    [[nodiscard]] double GreatestSlope() const { return greatest_; }

private:
    [[nodiscard]] double LeastBetween(int first, int last) const {
        return least_[static_cast<std::size_t>(first)][static_cast<std::size_t>(last)];
    }

    std::array<double, PointCount + 1> cumDistance_{};
    // least_[a][b]: the least Gradient(a..b), 1 <= a <= b < PointCount.
    std::array<std::array<double, PointCount>, PointCount> least_{};
    double greatest_ = 0.0;
    bool usable_ = true;
};

} // namespace korlan
