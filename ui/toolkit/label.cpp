/*
 * Lays a caption out into lines and sets the widget's geometry from the twip place and zoom in
 * relayout, then paints the stored lines. Setters that change the text, font, size mode or width
 * go through relayout, while colour, alignment and transparency only repaint. captionFont_ keeps
 * the unzoomed font so that each zoom is worked out from it.
 */
#include "label.h"

#include "classiclook.h"
#include "wrapatblanks.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

namespace korlan::toolkit {

Label::Label(QWidget* parent, TwipRect place, QString caption)
    : QWidget(parent), caption_(std::move(caption)), place_(place), textColour_(ButtonTextColour()),
      backColour_(FaceColour()) {
    setFocusPolicy(Qt::NoFocus);
    relayout();
}

void Label::setCaption(const QString& caption) {
    // An unchanged caption skips relayout, which would otherwise reset the geometry and rewrap.
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    relayout();
}

void Label::setTextColour(QColor colour) {
    textColour_ = colour;
    update();
}

void Label::setBackColour(QColor colour) {
    backColour_ = colour;
    update();
}

void Label::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    update();
}

void Label::setTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    relayout();
}

void Label::setCaptionFont(const QFont& font) {
    captionFont_ = font;
    // The widget font is the zoomed copy, and relayout measures with it; without a caption font,
    // setZoom leaves the widget's font as it is.
    setFont(ZoomedFont(font, zoom_));
    relayout();
}

void Label::setZoom(double zoom) {
    zoom_ = zoom;
    if (captionFont_) {
        setFont(ZoomedFont(*captionFont_, zoom_));
    }
    relayout();
}

void Label::setLeft(float twips) {
    place_.left = twips;
    if (autoSize_) {
        // An auto-size label keeps the size fitted to its caption and only moves.
        move(ToWholePixels(place_.left, zoom_), ToWholePixels(place_.top, zoom_));
    } else {
        setGeometry(ToPixelRect(place_, zoom_)); // the lines stay as they are
    }
}

void Label::setWidth(float twips) {
    place_.width = twips;
    // When the new width rounds to the same pixel width, the wrapping cannot change, so the
    // current lines and geometry stay.
    if (!autoSize_ && ToPixelRect(place_, zoom_).width() == width()) {
        return; // same pixels, same lines
    }
    relayout();
}

void Label::relayout() {
    const QFontMetricsF metrics(font());
    if (autoSize_) {
        lines_ = QStringList{caption_};
        // The fitted box ignores place_.width and place_.height: its width is the caption's
        // advance rounded up, and its height is one font height.
        const QRect fitted(ToWholePixels(place_.left, zoom_), ToWholePixels(place_.top, zoom_),
                           static_cast<int>(std::ceil(metrics.horizontalAdvance(caption_))),
                           static_cast<int>(std::ceil(metrics.height())));
        setGeometry(fitted);
    } else {
        const QRect area = ToPixelRect(place_, zoom_);
        // The lines wrap to the area's pixel width; lines past the area's height stay in lines_
        // but fall outside the widget when drawn.
        lines_ = WrapAtBlanks(caption_, metrics, area.width());
        setGeometry(area);
    }
    update();
}

void Label::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!transparent_) {
        painter.fillRect(rect(), backColour_);
    }
    painter.setPen(textColour_);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    const Qt::Alignment horizontal =
        alignment_ == Alignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    qreal top = 0.0;
    for (const QString& line : lines_) {
        // Each line gets a box one font height tall, and the boxes start lineSpacing apart, which
        // is the height plus the font's leading.
        const QRectF lineArea(0.0, top, width(), metrics.height());
        painter.drawText(lineArea, (horizontal | Qt::AlignTop).toInt(), line);
        top += metrics.lineSpacing();
    }
}

} // namespace korlan::toolkit
