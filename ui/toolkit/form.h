#pragma once

#include "formsettings.h"
#include "formwindow.h"

#include <QObject>

#include <memory>
#include <vector>

namespace korlan::toolkit {

// A window defined by stored settings and the controls its class creates. Loading builds the
// window afresh and runs the load event before it is first shown; unloading destroys the window
// with its controls, timers and drawing. A form object lives on across loads.
class Form : public QObject {
    Q_OBJECT
public:
    explicit Form(FormSettings settings);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    Form(Form&&) = delete;
    Form& operator=(Form&&) = delete;

    [[nodiscard]] const FormSettings& settings() const { return settings_; }
    [[nodiscard]] bool isLoaded() const { return window_ != nullptr; }

    // Loads the form if it is not loaded. The load event may unload it again.
    void load();
    // Loads if needed and shows the window, unless the load event unloaded it.
    void show();
    // As show, application-modal, and returns only once the form has been unloaded; events
    // keep being handled meanwhile.
    void showModal();
    void unload();
    // Whether the form may go when the user closes its window; false keeps it (unsaved work the
    // user chose to keep).
    virtual bool queryUnload() { return true; }

    // The scale of the form's window (1 = as defined): kept between loads, and applied at once
    // to a loaded window.
    void setZoom(double zoom);
    [[nodiscard]] double zoom() const { return settings_.zoom; }

    // Only while loaded.
    [[nodiscard]] FormWindow* window() const { return window_.get(); }
    [[nodiscard]] Surface& surface() const { return window_->surface(); }

signals:
    void unloaded();

protected:
    // Creates the controls from the class's definition, in stacking order (the first in front).
    virtual void createControls(FormWindow& window) = 0;
    virtual void loadEvent() {}
    // The controls are gone: forget every pointer to them.
    virtual void controlsDestroyed() {}

private:
    // Called through the event loop, once the event that unloaded the window has returned.
    Q_INVOKABLE void clearRetired();

    FormSettings settings_;
    std::unique_ptr<FormWindow> window_;
    // Unloaded windows wait here until the event that unloaded them has returned.
    std::vector<std::unique_ptr<FormWindow>> retired_;
};

} // namespace korlan::toolkit
