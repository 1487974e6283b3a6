/*
 * Renders a twip area of a form's inner area: first the background and the surface drawing, then
 * each visible control that overlaps the area.
 */
#include "formpicture.h"

#include "formwindow.h"

#include <QPainter>

namespace korlan::toolkit {

void PaintFormArea(QPainter& painter, FormWindow& window, const TwipRect& area) {
    const QRect pixels = ToPixelRect(area, window.zoom());
    painter.save();
    // Shifting by the area's top-left in pixels puts that corner at the painter's origin, and the
    // clip keeps out everything outside the area.
    painter.translate(-pixels.topLeft());
    painter.setClipRect(pixels);
    painter.fillRect(pixels, window.surface().background());
    window.surface().paint(painter);

    // The inner area's children in stacking order: the first is at the back.
    for (QObject* child : window.innerArea()->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // Hidden controls, and those lying wholly outside the area, are skipped.
        if (control == nullptr || control->isHidden() || !control->geometry().intersects(pixels)) {
            continue;
        }
        // Each control is drawn at its own position, which the translation above makes relative to
        // the area.
        control->render(&painter, control->pos(), QRegion(), QWidget::DrawChildren);
    }
    painter.restore();
}

} // namespace korlan::toolkit
