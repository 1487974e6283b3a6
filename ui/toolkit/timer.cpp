/*
 * Wraps a QTimer whose timeout is re-emitted as tick; the enabled flag gates both the running
 * timer and fire(), which delivers one tick by hand.
 */
#include "timer.h"

namespace korlan::toolkit {

Timer::Timer(QObject* parent, int intervalMs, bool enabled) : QObject(parent) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
    setEnabled(enabled);
}

void Timer::setInterval(int intervalMs) {
    timer_.setInterval(intervalMs);
}

void Timer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // A non-positive interval keeps the timer stopped while it still counts as enabled.
    if (enabled_ && timer_.interval() > 0) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

bool Timer::fire() {
    if (!enabled_) {
        return false;
    }
    emit tick();
    return true;
}

} // namespace korlan::toolkit
