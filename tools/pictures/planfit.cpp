/*
 * Wraps a PlanPlacement built from the plan's points and the target area, and offers its
 * conversions as Qt points and a QTransform.
 */
#include "planfit.h"

namespace korlan::pictures {

namespace {

PlanPlacement Placed(const std::vector<QPointF>& plan, const QRectF& area) {
    std::vector<PlanPoint> points;
    points.reserve(plan.size());
    for (const QPointF& point : plan) {
        points.push_back({point.x(), point.y()});
    }
    return {points, {area.left(), area.top(), area.width(), area.height()}};
}

} // namespace

PlanFit::PlanFit(const std::vector<QPointF>& plan, const QRectF& area)
    : placement_(Placed(plan, area)) {}

QPointF PlanFit::ToPixel(QPointF metres) const {
    return {placement_.pictureX(metres.x()), placement_.pictureY(metres.y())};
}

QTransform PlanFit::ToPixelTransform() const {
    QTransform transform;
    transform.translate(placement_.left(), placement_.baseline());
    // The negative y scale turns the plan's upward y into the picture's downward y; a plan point
    // (x, y) lands at (left + scale * x, baseline - scale * y).
    transform.scale(placement_.scale(), -placement_.scale());
    return transform;
}

QPointF PlanFit::ToMetres(QPointF pixel) const {
    return {placement_.planX(pixel.x()), placement_.planY(pixel.y())};
}

} // namespace korlan::pictures
