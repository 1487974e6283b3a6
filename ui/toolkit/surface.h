#pragma once

#include "surfaceoperation.h"

#include <QColor>
#include <QImage>

#include <cstddef>
#include <functional>
#include <vector>

namespace korlan::toolkit {

// A form's persistent drawing, in twips from the top-left of the inner area, y downwards. What is
// drawn stays until the next clear and lies behind every control.
//
// Rectangles are outlines in the pen colour: the fill pattern is always transparent, so the fill
// colour is kept as state but never painted.
//
// Calls are kept as a list and turned into pixels only when the picture is needed, so a drawing
// that is cleared before the window next paints costs no pixel work; the list lasts until the
// next clear, so a new zoom draws the same picture sharp at its size.
class Surface {
public:
    Surface(QSize pixelSize, qreal devicePixelRatio, QColor background, QColor pen);

    // Draws everything since the last clear afresh at `zoom` on a picture of `pixelSize`; the
    // twips, and the pen widths in pixels, are scaled by the zoom.
    void setZoom(double zoom, QSize pixelSize);
    [[nodiscard]] double zoom() const { return zoom_; }

    // Called when the picture changes; the form window repaints.
    void setChangeHandler(std::function<void()> handler);

    void clear();

    void setPenColour(QColor colour);
    [[nodiscard]] QColor penColour() const { return QColor::fromRgb(pen_); }
    void setFillColour(QColor colour);
    [[nodiscard]] QColor fillColour() const { return QColor::fromRgb(fill_); }
    void setPenWidth(int pixels); // at least 1
    [[nodiscard]] int penWidth() const { return width_; }

    [[nodiscard]] float currentX() const { return currentX_; }
    [[nodiscard]] float currentY() const { return currentY_; }
    void setCurrentX(float x) { currentX_ = x; }
    void setCurrentY(float y) { currentY_ = y; }

    // Each leaves the current point at (x2, y2).
    void lineTo(float x2, float y2);
    void line(float x1, float y1, float x2, float y2);
    void rectangle(float x1, float y1, float x2, float y2);

    // Everything drawn since the last clear, on the background colour.
    [[nodiscard]] const QImage& image() const;

    // A log of every clear, line and rectangle while recording is on, for checking a drawing.
    void setRecording(bool on) { recording_ = on; }
    [[nodiscard]] const std::vector<SurfaceOperation>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }

private:
    void add(const SurfaceOperation& operation);
    void changed();
    void render() const;

    mutable QImage image_;
    // Everything drawn since the last clear; the first `rendered_` are in the picture already.
    std::vector<SurfaceOperation> drawn_;
    mutable std::size_t rendered_ = 0;
    double zoom_ = 1.0;
    mutable bool clearPending_ = true;
    mutable bool changeReported_ = false;
    QRgb background_;
    QRgb pen_;
    QRgb fill_;
    int width_ = 1;
    float currentX_ = 0.0F;
    float currentY_ = 0.0F;
    bool recording_ = false;
    std::vector<SurfaceOperation> recorded_;
    std::function<void()> changeHandler_;
};

} // namespace korlan::toolkit
