#pragma once

#include <QRect>

#include <cmath>

namespace korlan::toolkit {

// Forms measure in twips; 15 twips make one logical pixel (Qt's device pixel ratio then maps
// logical pixels to the screen).
inline constexpr double TwipsPerPixel = 15.0;

constexpr double ToPixels(double twips) {
    return twips / TwipsPerPixel;
}

inline int ToWholePixels(double twips) {
    return static_cast<int>(std::lround(ToPixels(twips)));
}

// A control's place on its form's inner area, in twips.
struct TwipRect {
    float left = 0.0F;
    float top = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
};

inline QRect ToPixelRect(const TwipRect& place) {
    return {ToWholePixels(place.left), ToWholePixels(place.top),
            std::max(0, ToWholePixels(place.width)), std::max(0, ToWholePixels(place.height))};
}

} // namespace korlan::toolkit
