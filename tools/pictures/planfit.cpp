#include "planfit.h"

#include <algorithm>
#include <limits>

namespace korlan::pictures {

PlanFit::PlanFit(const std::vector<QPointF>& plan, const QRectF& area)
    : areaCentre_(area.center()) {
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    double bottom = left;
    double top = right;
    for (const QPointF& point : plan) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        bottom = std::min(bottom, point.y());
        top = std::max(top, point.y());
    }
    if (plan.empty()) {
        return;
    }
    planCentre_ = QPointF((left + right) / 2.0, (bottom + top) / 2.0);
    // A plan without extent along an axis leaves that axis free; a single point keeps scale 1.
    const double width = right - left;
    const double height = top - bottom;
    if (width > 0.0 && height > 0.0) {
        scale_ = std::min(area.width() / width, area.height() / height);
    } else if (width > 0.0) {
        scale_ = area.width() / width;
    } else if (height > 0.0) {
        scale_ = area.height() / height;
    }
}

QPointF PlanFit::ToPixel(QPointF metres) const {
    const QPointF offset = metres - planCentre_;
    return {areaCentre_.x() + offset.x() * scale_, areaCentre_.y() - offset.y() * scale_};
}

QTransform PlanFit::ToPixelTransform() const {
    QTransform transform;
    transform.translate(areaCentre_.x(), areaCentre_.y());
    transform.scale(scale_, -scale_);
    transform.translate(-planCentre_.x(), -planCentre_.y());
    return transform;
}

QPointF PlanFit::ToMetres(QPointF pixel) const {
    const QPointF offset = pixel - areaCentre_;
    return {planCentre_.x() + offset.x() / scale_, planCentre_.y() - offset.y() / scale_};
}

} // namespace korlan::pictures
