#pragma once

#include <QRgb>

namespace korlan::toolkit {

// One drawing call a surface received, with the drawing state it was made in. Coordinates are
// twips exactly as handed over; the pen width is in pixels.
struct SurfaceOperation {
    enum class Kind { Clear, Line, Rectangle };

    Kind kind = Kind::Clear;
    float x1 = 0.0F;
    float y1 = 0.0F;
    float x2 = 0.0F;
    float y2 = 0.0F;
    QRgb pen = 0;
    QRgb fill = 0;
    int width = 0;

    bool operator==(const SurfaceOperation&) const = default;
};

} // namespace korlan::toolkit
