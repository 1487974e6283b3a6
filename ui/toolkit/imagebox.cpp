/*
 * Shows a picture in a widget placed in twips, either at the picture's own size or stretched over
 * the box. At a zoom other than 1, paintEvent draws a smooth-scaled copy held in scaled_, and that
 * copy is rebuilt only when the box's device-pixel size changes. setPicture and setZoom both drop
 * the copy and refit the box.
 */
#include "imagebox.h"

#include <QPainter>

#include <cmath>

namespace korlan::toolkit {

ImageBox::ImageBox(QWidget* parent, TwipRect place, bool stretch)
    : QWidget(parent), place_(place), stretch_(stretch) {
    setGeometry(ToPixelRect(place));
    setFocusPolicy(Qt::NoFocus);
}

void ImageBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    // Dropping the cached copy makes the next zoomed paint rescale the new picture rather than
    // show the old one.
    scaled_ = QPixmap();
    fitToPicture();
    update();
}

void ImageBox::setZoom(double zoom) {
    zoom_ = zoom;
    scaled_ = QPixmap();
    setGeometry(ToPixelRect(place_, zoom_));
    fitToPicture();
    update();
}

void ImageBox::fitToPicture() {
    if (stretch_ || picture_.isNull()) {
        return;
    }
    // deviceIndependentSize divides by the pixmap's own pixel ratio: a 200×100 pixmap at ratio 2
    // is 100×50, and at zoom 1.5 the box becomes 150×75.
    const QSizeF own = picture_.deviceIndependentSize() * zoom_;
    resize(static_cast<int>(std::lround(own.width())), static_cast<int>(std::lround(own.height())));
}

void ImageBox::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (zoom_ != 1.0) {
        const qreal ratio = devicePixelRatioF();
        // The cache is keyed on device pixels: a 150×75 box at ratio 2 needs a 300×150 copy, so a
        // change of screen ratio also rescales.
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (scaled_.size() != pixels) {
            scaled_ = picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // With the ratio set, the copy draws at the box's logical size and fills it exactly.
            scaled_.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(QPoint(0, 0), scaled_);
        return;
    }
    // At zoom 1 there is no copy: a stretched picture is smoothed into rect(), and an unstretched
    // one is drawn as is into a box already fitted to it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretch_);
    if (stretch_) {
        painter.drawPixmap(rect(), picture_);
    } else {
        painter.drawPixmap(QPoint(0, 0), picture_);
    }
}

} // namespace korlan::toolkit
