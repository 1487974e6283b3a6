/*
 * Takes a form's window through load, show and unload. load builds the FormWindow from the kept
 * settings, lets the subclass create its controls, stacks them and runs the load event. unload
 * stops the timers, hides the window and leaves its destruction to the event loop, then tells the
 * subclass and any listeners.
 */
#include "form.h"

#include "timer.h"

#include <QEventLoop>

#include <utility>

namespace korlan::toolkit {

Form::Form(FormSettings settings) : settings_(std::move(settings)) {}

Form::~Form() = default;

void Form::load() {
    // Loading a form that is already loaded keeps its existing window and controls.
    if (window_) {
        return;
    }
    window_ = std::make_unique<FormWindow>(*this, settings_);
    createControls(*window_);
    window_->stackControls();
    loadEvent();
}

void Form::show() {
    load();
    // The load event may already have unloaded the form.
    if (window_) {
        window_->show();
        window_->activateWindow();
    }
}

void Form::showModal() {
    load();
    if (!window_) {
        return;
    }
    QEventLoop loop;
    // Connected before the loop runs, so the unloaded signal ends the loop whenever it comes.
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    window_->setWindowModality(Qt::ApplicationModal);
    show();
    // If show() led to an unload, the signal has already been sent and the loop would never end.
    if (window_) {
        loop.exec();
    }
}

void Form::setZoom(double zoom) {
    settings_.zoom = zoom;
    if (window_) {
        window_->setZoom(zoom);
    }
}

void Form::unload() {
    if (!window_) {
        return;
    }
    // Timers stop first so that none of them fires into a form that is going away.
    for (Timer* timer : window_->findChildren<Timer*>()) {
        timer->setEnabled(false);
    }
    window_->hide();
    // The window may be inside one of its own events (a button's click); it goes once that
    // event has returned.
    retired_.push_back(std::move(window_));
    // Queued, so clearRetired runs only once control has returned to the event loop.
    QMetaObject::invokeMethod(this, "clearRetired", Qt::QueuedConnection);
    controlsDestroyed();
    emit unloaded();
}

void Form::clearRetired() {
    retired_.clear();
}

} // namespace korlan::toolkit
