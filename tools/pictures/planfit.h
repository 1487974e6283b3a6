#pragma once

#include "planplacement.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace korlan::pictures {

// Places a plan in metres (y pointing up) inside an area of a picture in pixels (y pointing
// down): one scale for both axes, as large as fits, the plan centred in the area.
class PlanFit {
public:
    PlanFit(const std::vector<QPointF>& plan, const QRectF& area);

    [[nodiscard]] QPointF ToPixel(QPointF metres) const;
    [[nodiscard]] QPointF ToMetres(QPointF pixel) const;
    [[nodiscard]] double PixelsPerMetre() const { return placement_.scale(); }
    // The same mapping, for painting in metres.
    [[nodiscard]] QTransform ToPixelTransform() const;

private:
    PlanPlacement placement_;
};

} // namespace korlan::pictures
