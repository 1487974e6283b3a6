/*
 * Places a push button from a twip rectangle and keeps that rectangle, so a zoom change works out
 * its pixel geometry again.
 */
#include "button.h"

namespace korlan::toolkit {

Button::Button(QWidget* parent, TwipRect place, const QString& caption)
    : QPushButton(caption, parent), place_(place) {
    setGeometry(ToPixelRect(place));
    setAutoDefault(true);
    setFocusPolicy(Qt::StrongFocus);
}

void Button::setZoom(double zoom) {
    setGeometry(ToPixelRect(place_, zoom));
}

} // namespace korlan::toolkit
