/*
 * Keeps every drawing operation in drawn_ and renders them lazily into an RGB32 image. Drawing
 * calls append an operation that holds the current pen, and they call the change handler at most
 * once until the next render. image() renders only the operations after rendered_, filling with
 * the background first when a clear or a zoom left one pending. A zoom replaces the image and
 * replays the whole list; while recording, each operation and each clear is also copied to
 * recorded_.
 */
#include "surface.h"

#include "twips.h"

#include <QPainter>
#include <QPen>
#include <QPointF>

#include <algorithm>
#include <array>
#include <utility>

namespace korlan::toolkit {

namespace {

QPointF PixelPoint(float x, float y, double zoom) {
    // Both coordinates go through ToPixels at the given zoom and stay fractional for the painter.
    return {ToPixels(x, zoom), ToPixels(y, zoom)};
}

} // namespace

Surface::Surface(QSize pixelSize, qreal devicePixelRatio, QColor background, QColor pen)
    : image_(pixelSize * devicePixelRatio, QImage::Format_RGB32), background_(background.rgb()),
      pen_(pen.rgb()), fill_(pen.rgb()) {
    image_.setDevicePixelRatio(devicePixelRatio);
}

void Surface::setZoom(double zoom, QSize pixelSize) {
    const qreal ratio = image_.devicePixelRatio();
    zoom_ = zoom;
    // The new image's contents are undefined, so the pending clear and a rendered count of 0 make
    // the next render fill it and replay every operation at the new zoom. Resetting
    // changeReported_ makes sure the handler hears of it.
    image_ = QImage(pixelSize * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    clearPending_ = true;
    rendered_ = 0;
    changeReported_ = false;
    changed();
}

void Surface::setChangeHandler(std::function<void()> handler) {
    changeHandler_ = std::move(handler);
}

void Surface::clear() {
    // Clearing empties the history, so a later zoom does not replay what was drawn before the
    // clear.
    drawn_.clear();
    rendered_ = 0;
    clearPending_ = true;
    if (recording_) {
        recorded_.push_back({.kind = SurfaceOperation::Kind::Clear});
    }
    changed();
}

void Surface::setPenColour(QColor colour) {
    pen_ = colour.rgb();
}

void Surface::setFillColour(QColor colour) {
    fill_ = colour.rgb();
}

void Surface::setPenWidth(int pixels) {
    // Widths below 1 become 1: 0 or -3 both draw one pixel wide.
    width_ = std::max(1, pixels);
}

void Surface::lineTo(float x2, float y2) {
    line(currentX_, currentY_, x2, y2);
}

void Surface::line(float x1, float y1, float x2, float y2) {
    // Each operation copies the pen, fill and width at the time of the call, so later colour
    // changes leave it as drawn.
    add({SurfaceOperation::Kind::Line, x1, y1, x2, y2, pen_, fill_, width_});
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::rectangle(float x1, float y1, float x2, float y2) {
    add({SurfaceOperation::Kind::Rectangle, x1, y1, x2, y2, pen_, fill_, width_});
    // Like a line, a rectangle leaves the current point at its second corner, so lineTo carries on
    // from there.
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::add(const SurfaceOperation& operation) {
    drawn_.push_back(operation);
    if (recording_) {
        recorded_.push_back(operation);
    }
    changed();
}

void Surface::changed() {
    // One repaint request per picture change is enough until the picture is next rendered.
    if (!changeReported_ && changeHandler_) {
        // The flag is set before the call, so a handler that draws again does not call itself.
        changeReported_ = true;
        changeHandler_();
    }
}

const QImage& Surface::image() const {
    render();
    return image_;
}

void Surface::render() const {
    // Reset first, so a change after this render asks for a repaint again.
    changeReported_ = false;
    // With nothing new and no clear pending, the image is already up to date.
    if (!clearPending_ && rendered_ == drawn_.size()) {
        return;
    }
    if (clearPending_) {
        image_.fill(background_);
        clearPending_ = false;
    }
    QPainter painter(&image_);
    painter.setBrush(Qt::NoBrush);
    // Lines that join end to start in one pen are stroked as one polyline: a curve of 99
    // stretches costs one stroke instead of 99.
    std::vector<QPointF> run;
    const auto strokeRun = [&painter, &run] {
        if (run.size() > 1) {
            painter.drawPolyline(run.data(), static_cast<int>(run.size()));
        }
        run.clear();
    };
    const SurfaceOperation* previous = nullptr;
    for (std::size_t i = rendered_; i < drawn_.size(); ++i) {
        const SurfaceOperation& operation = drawn_[i];
        // The first operation always sets the pen, since it has no previous one.
        const bool samePen = previous != nullptr && operation.pen == previous->pen &&
                             operation.width == previous->width;
        // (0,0)-(10,0) followed by (10,0)-(10,5) in the same pen continues the run, giving one
        // polyline of three points; a pen change, a rectangle or an end point that does not match
        // exactly ends it.
        const bool continues = samePen && previous->kind == SurfaceOperation::Kind::Line &&
                               operation.kind == SurfaceOperation::Kind::Line &&
                               operation.x1 == previous->x2 && operation.y1 == previous->y2;
        if (!continues) {
            strokeRun();
        }
        if (!samePen) {
            // The pen width is scaled by the zoom: a width of 2 at zoom 1.5 strokes 3 pixels.
            painter.setPen(QPen(QColor::fromRgb(operation.pen), operation.width * zoom_,
                                Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        }
        if (operation.kind == SurfaceOperation::Kind::Line) {
            // A run starts with its first line's start point, and each line that continues it adds
            // only its end point.
            if (run.empty()) {
                run.push_back(PixelPoint(operation.x1, operation.y1, zoom_));
            }
            run.push_back(PixelPoint(operation.x2, operation.y2, zoom_));
        } else {
            const std::array<QPointF, 4> corners{PixelPoint(operation.x1, operation.y1, zoom_),
                                                 PixelPoint(operation.x2, operation.y1, zoom_),
                                                 PixelPoint(operation.x2, operation.y2, zoom_),
                                                 PixelPoint(operation.x1, operation.y2, zoom_)};
            // With no brush, a rectangle is drawn as a closed outline.
            painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
        }
        previous = &operation;
    }
    // The last run is stroked after the loop.
    strokeRun();
    // The next render starts after these operations, drawing over the current image.
    rendered_ = drawn_.size();
}

} // namespace korlan::toolkit
