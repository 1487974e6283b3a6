#include "checkbox.h"

namespace korlan::toolkit {

CheckBox::CheckBox(QWidget* parent, TwipRect place, const QString& caption)
    : QCheckBox(caption, parent), place_(place) {
    setGeometry(ToPixelRect(place));
    setAutoFillBackground(true); // opaque in the face colour, over the drawing
    setFocusPolicy(Qt::StrongFocus);
}

void CheckBox::setZoom(double zoom) {
    setGeometry(ToPixelRect(place_, zoom));
}

} // namespace korlan::toolkit
