/*
 * Fits a plan into a picture box with one scale for both axes, as large as the box allows, and
 * centres the plan's bounding box in it. The constructor computes the scale and the picture
 * positions of the plan's origin, from which the inline conversions in both directions work.
 * CircuitPlanPoints turns the point table into the plan points it takes.
 */
#include "planplacement.h"

#include <algorithm>
#include <limits>

namespace korlan {

namespace {

constexpr double NoLimit = std::numeric_limits<double>::infinity();

// The scale at which `extent` fills `room`: no limit for an extent of zero.
double ScaleFor(double room, double extent) {
    return extent > 0.0 ? room / extent : NoLimit;
}

} // namespace

PlanPlacement::PlanPlacement(std::span<const PlanPoint> plan, const PictureBox& box,
                             const PlanFitRules& rules) {
    double minX = NoLimit;
    double maxX = -NoLimit;
    double minY = NoLimit;
    double maxY = -NoLimit;
    for (const PlanPoint& point : plan) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // With no points the bounds stay at plus and minus infinity, so they are set to zero. The plan
    // then counts as a single point at the origin.
    if (plan.empty()) {
        minX = maxX = minY = maxY = 0.0;
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    // For example, a 200 by 100 box and a plan 400 wide and 100 high give scales 0.5 and 1, so 0.5
    // is taken.
    scale_ = std::min(ScaleFor(box.width, std::max(width, rules.leastExtent)),
                      ScaleFor(box.height, std::max(height, rules.leastExtent)));
    // Both axes have zero extent and leastExtent is 0, so neither axis limits the scale.
    if (scale_ == NoLimit) {
        scale_ = rules.pointScale;
    }
    // The box centre minus the plan centre times the scale. The baseline adds instead, because
    // picture y points down.
    left_ = (box.left + box.width / 2.0) - (minX + width / 2.0) * scale_;
    baseline_ = (box.top + box.height / 2.0) + (minY + height / 2.0) * scale_;
}

std::array<PlanPoint, PointCount> CircuitPlanPoints(const Table2<PointCount, 3>& circuit) {
    std::array<PlanPoint, PointCount> plan{};
    // Point rows are numbered from 1, and coordinates 1 and 2 are x and y.
    for (int point = 1; point <= PointCount; ++point) {
        plan.at(static_cast<std::size_t>(point - 1)) = {circuit(point, 1), circuit(point, 2)};
    }
    return plan;
}

} // namespace korlan
