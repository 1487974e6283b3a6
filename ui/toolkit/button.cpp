#include "button.h"

namespace korlan::toolkit {

Button::Button(QWidget* parent, TwipRect place, const QString& caption)
    : QPushButton(caption, parent) {
    setGeometry(ToPixelRect(place));
    setAutoDefault(true);
    setFocusPolicy(Qt::StrongFocus);
}

} // namespace korlan::toolkit
