#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

namespace korlan::pictures {

inline constexpr QSize FlagSize{325, 260};
// The window face grey: the flag's background must blend into the window around it.
inline constexpr QRgb FlagBackground = qRgb(192, 192, 192);

// A black-and-white chequered flag waving from a diagonal staff, on a plain FlagBackground,
// as an 8-bit palette image.
QImage PaintFlag();

} // namespace korlan::pictures
