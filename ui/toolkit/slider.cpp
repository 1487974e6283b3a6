/*
 * Turns a horizontal scroll bar into a slider holding 0 to Limit, with its steps and maximum
 * clamped to that range. Its geometry comes from the twip place and zoom. Every valueChanged is
 * passed on as change(), and the arrow, page, Home and End keys map to slider actions.
 */
#include "slider.h"

#include <QKeyEvent>

#include <algorithm>

namespace korlan::toolkit {

namespace {

// Negative values become 0 and values above 32767 become 32767, so setMax(40000) gives 32767.
int Clamp16(int value) {
    return std::clamp(value, 0, Slider::Limit);
}

} // namespace

Slider::Slider(QWidget* parent, TwipRect place)
    : QScrollBar(Qt::Horizontal, parent), place_(place) {
    setGeometry(ToPixelRect(place));
    setRange(0, Limit);
    setSingleStep(1);
    // A page step of 1 makes a trough click move by one until setLargeChange sets another step.
    setPageStep(1);
    setValue(0);
    setTracking(false); // the value follows the thumb only when it is released
    setFocusPolicy(Qt::StrongFocus);
    // With tracking off, valueChanged and so change() come on release or on a completed step, not
    // while dragging.
    connect(this, &QAbstractSlider::valueChanged, this, &Slider::change);
}

void Slider::setMax(int maximum) {
    setMaximum(Clamp16(maximum));
}

void Slider::setSmallChange(int step) {
    setSingleStep(Clamp16(step));
}

void Slider::setLargeChange(int step) {
    setPageStep(Clamp16(step));
}

// The zoom is not kept: each time, the geometry is worked out afresh from the twip place, so
// rounding does not build up.
void Slider::setZoom(double zoom) {
    setGeometry(ToPixelRect(place_, zoom));
}

void Slider::keyPressEvent(QKeyEvent* event) {
    // Right, Down and PageDown step towards the maximum, as on a classic scroll bar.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        // Other keys are ignored so that they pass on to the parent widgets.
        event->ignore();
        return;
    }
    // triggerAction moves the value by the step and keeps it in range through setValue, so a step
    // at the end changes nothing and raises no change().
    triggerAction(action);
    event->accept();
}

} // namespace korlan::toolkit
