#pragma once

#include <QRect>

#include <algorithm>
#include <cmath>

namespace korlan::toolkit {

// Forms measure in twips; 15 twips make one logical pixel at a zoom of 1 (Qt's device pixel
// ratio then maps logical pixels to the screen). A form's zoom scales its whole layout.
inline constexpr double TwipsPerPixel = 15.0;

constexpr double ToPixels(double twips, double zoom = 1.0) {
    return twips / TwipsPerPixel * zoom;
}

inline int ToWholePixels(double twips, double zoom = 1.0) {
    return static_cast<int>(std::lround(ToPixels(twips, zoom)));
}

// A control's place on its form's inner area, in twips.
struct TwipRect {
    float left = 0.0F;
    float top = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
};

inline QRect ToPixelRect(const TwipRect& place, double zoom = 1.0) {
    return {ToWholePixels(place.left, zoom), ToWholePixels(place.top, zoom),
            std::max(0, ToWholePixels(place.width, zoom)),
            std::max(0, ToWholePixels(place.height, zoom))};
}

} // namespace korlan::toolkit
