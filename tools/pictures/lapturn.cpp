/*
 * Measures how sharply a closed lap turns at one point, from the headings of the segments into and
 * out of it.
 */
#include "lapturn.h"

#include <cmath>
#include <numbers>

namespace korlan::pictures {

double LapTurn(const std::vector<QPointF>& lap, std::size_t at) {
    const std::size_t count = lap.size();
    const QPointF in = lap[at] - lap[(at + count - 1) % count];
    const QPointF out = lap[(at + 1) % count] - lap[at];
    // remainder folds the heading difference into -pi..pi, so a raw difference of 350 degrees
    // becomes -10 and abs returns 10.
    return std::abs(std::remainder(std::atan2(out.y(), out.x()) - std::atan2(in.y(), in.x()),
                                   2.0 * std::numbers::pi));
}

} // namespace korlan::pictures
