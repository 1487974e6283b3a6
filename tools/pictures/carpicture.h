#pragma once

#include <QImage>
#include <QSize>

namespace korlan::pictures {

inline constexpr QSize CarSize{380, 191};

// A white, streamlined single-seat economy racer with faired wheels, seen from the front and
// side on an asphalt track under a deep blue sky.
QImage PaintCar();

} // namespace korlan::pictures
