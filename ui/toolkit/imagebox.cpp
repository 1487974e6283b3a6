#include "imagebox.h"

#include <QPainter>

namespace korlan::toolkit {

ImageBox::ImageBox(QWidget* parent, TwipRect place, bool stretch)
    : QWidget(parent), stretch_(stretch) {
    setGeometry(ToPixelRect(place));
    setFocusPolicy(Qt::NoFocus);
}

void ImageBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    if (!stretch_ && !picture_.isNull()) {
        resize(picture_.deviceIndependentSize().toSize());
    }
    update();
}

void ImageBox::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, stretch_);
    if (stretch_) {
        painter.drawPixmap(rect(), picture_);
    } else {
        painter.drawPixmap(QPoint(0, 0), picture_);
    }
}

} // namespace korlan::toolkit
