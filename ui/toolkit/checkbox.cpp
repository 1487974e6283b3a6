#include "checkbox.h"

namespace korlan::toolkit {

CheckBox::CheckBox(QWidget* parent, TwipRect place, const QString& caption)
    : QCheckBox(caption, parent) {
    setGeometry(ToPixelRect(place));
    setAutoFillBackground(true); // opaque in the face colour, over the drawing
    setFocusPolicy(Qt::StrongFocus);
}

} // namespace korlan::toolkit
