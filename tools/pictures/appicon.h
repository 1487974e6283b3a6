#pragma once

#include <QByteArray>
#include <QImage>

class QPainter;

namespace korlan::pictures {

// The program's icon: a small strategy chart on a rounded face-grey tile (a road-height curve,
// the car's speed, the two engine-on phases and the three strategy markers), painted on a
// 256 x 256 canvas that the painter may scale.
void PaintAppIcon(QPainter& painter);

// The icon at `size` x `size` pixels, drawn at that size (not scaled down from a large one).
QImage AppIcon(int size);

// The icon as an SVG document.
QByteArray AppIconSvg();

} // namespace korlan::pictures
