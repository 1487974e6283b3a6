#include "zoom.h"

#include <algorithm>
#include <cmath>

namespace korlan::toolkit {

QFont ZoomedFont(const QFont& font, double zoom) {
    if (zoom == 1.0) {
        return font;
    }
    QFont zoomed(font);
    // A small allowance keeps exact products (11 px x 2 = 22 px) from rounding down a pixel.
    constexpr double Allowance = 1e-6;
    if (font.pixelSize() > 0) {
        zoomed.setPixelSize(
            std::max(1, static_cast<int>(std::floor(font.pixelSize() * zoom + Allowance))));
    } else if (font.pointSizeF() > 0) {
        zoomed.setPointSizeF(font.pointSizeF() * zoom);
    }
    return zoomed;
}

} // namespace korlan::toolkit
