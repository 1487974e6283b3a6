/*
 * Paints the surface's image at this widget's origin; asking for the image first renders whatever
 * was drawn since the last paint.
 */
#include "innerarea.h"

#include <QPainter>

namespace korlan::toolkit {

InnerArea::InnerArea(QWidget* parent, const Surface& surface)
    : QWidget(parent), surface_(surface) {}

void InnerArea::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), surface_.image());
}

} // namespace korlan::toolkit
