#include "pitstraight.h"

#include "lapturn.h"

#include <cmath>
#include <numbers>

namespace korlan::pictures {

namespace {

// A bend sharper than this ends the straight.
constexpr double StraightTurn = 4.0 * std::numbers::pi / 180.0;

double VectorLength(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

} // namespace

PitStraight::PitStraight(const std::vector<QPointF>& lap) {
    const std::size_t count = lap.size();
    if (count < 3) {
        return;
    }
    // Walk back and forward from the start line while the lap runs straight on.
    std::size_t first = count - 1;
    std::size_t steps = 1;
    while (steps < count / 2 && LapTurn(lap, first) < StraightTurn) {
        first = (first + count - 1) % count;
        ++steps;
    }
    std::size_t last = 1;
    while (last < count / 2 && LapTurn(lap, last) < StraightTurn) {
        ++last;
    }
    const QPointF from = lap[first];
    const QPointF to = lap[last];
    length_ = VectorLength(to - from);
    if (length_ <= 0.0) {
        return;
    }
    origin_ = from;
    direction_ = (to - from) / length_;
    startLine_ = QPointF::dotProduct(lap[0] - from, direction_);

    // The inside of the lap lies to the right when the lap runs clockwise (negative area).
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF& a = lap[i];
        const QPointF& b = lap[(i + 1) % count];
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    inward_ = twiceArea < 0.0 ? QPointF(direction_.y(), -direction_.x())
                              : QPointF(-direction_.y(), direction_.x());
}

QPointF PitStraight::At(double along, double inward) const {
    return origin_ + direction_ * along + inward_ * inward;
}

QPolygonF PitStraight::Block(double alongFrom, double alongTo, double inwardFrom,
                             double inwardTo) const {
    return QPolygonF({At(alongFrom, inwardFrom), At(alongTo, inwardFrom), At(alongTo, inwardTo),
                      At(alongFrom, inwardTo)});
}

} // namespace korlan::pictures
