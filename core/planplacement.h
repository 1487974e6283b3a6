#pragma once

#include "modglobal.h"

#include <array>
#include <span>

namespace korlan {

// A place on a circuit's plan in metres, y pointing up.
struct PlanPoint {
    double x = 0.0;
    double y = 0.0;
};

// The part of a picture a plan is drawn into, in the picture's units, y pointing down.
struct PictureBox {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// How a plan without extent along an axis is fitted.
struct PlanFitRules {
    // An extent below this counts as this much for the scale (0: an axis without extent leaves
    // the scale to the other axis).
    double leastExtent = 0.0;
    // The scale of a plan without extent along either axis (a single point).
    double pointScale = 1.0;
};

// Places a plan inside a box of a picture: one scale for both axes, as large as fits, the plan
// centred in the box.
class PlanPlacement {
public:
    PlanPlacement(std::span<const PlanPoint> plan, const PictureBox& box,
                  const PlanFitRules& rules = {});

    [[nodiscard]] double scale() const { return scale_; }
    // Where the plan's x = 0 and y = 0 lie in the picture.
    [[nodiscard]] double left() const { return left_; }
    [[nodiscard]] double baseline() const { return baseline_; }

    [[nodiscard]] double pictureX(double x) const { return left_ + x * scale_; }
    [[nodiscard]] double pictureY(double y) const { return baseline_ - y * scale_; }
    [[nodiscard]] double planX(double pictureX) const { return (pictureX - left_) / scale_; }
    [[nodiscard]] double planY(double pictureY) const { return (baseline_ - pictureY) / scale_; }

private:
    double scale_ = 1.0;
    double left_ = 0.0;
    double baseline_ = 0.0;
};

// The circuit's points seen from above (x and y of the point table).
std::array<PlanPoint, PointCount> CircuitPlanPoints(const Table2<PointCount, 3>& circuit);

} // namespace korlan
