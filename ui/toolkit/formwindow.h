#pragma once

#include "formsettings.h"
#include "surface.h"
#include "zoom.h"

#include <QWidget>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class QMenu;
class QMenuBar;
class QPushButton;
class QStyle;

namespace korlan::toolkit {

class Form;

// The top-level window of a loaded form: its inner area carries the drawing surface, and the
// controls lie on top of it in the order they were added, the first in front.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    FormWindow(Form& form, const FormSettings& settings);

    [[nodiscard]] Surface& surface() { return surface_; }

    // Creates a control on this window; the window owns it and hands it the zoom.
    template <typename Control, typename... Arguments> Control* add(Arguments&&... arguments) {
        auto* control = new Control(innerArea(), std::forward<Arguments>(arguments)...);
        if constexpr (std::is_base_of_v<QWidget, Control>) {
            controls_.push_back(control);
            styleForZoom(control);
        }
        if constexpr (std::is_base_of_v<Zoomable, Control>) {
            zoomables_.push_back(control);
            if (zoom_ != 1.0) {
                control->setZoom(zoom_);
            }
        }
        return control;
    }

    // The whole window at `zoom` (1 = as defined): its size, fonts, controls, the style's
    // measures and the drawing, which is drawn again at the new size.
    void setZoom(double zoom);
    [[nodiscard]] double zoom() const { return zoom_; }

    // The widget whose top-left is the inner area's origin: the controls' parent.
    [[nodiscard]] QWidget* innerArea() { return inner_ != nullptr ? inner_ : this; }

    // Only when the settings ask for a menu bar: adds a menu to it, fitting the window to it.
    [[nodiscard]] QMenuBar* menuBar() const { return menuBar_; }
    QMenu* addMenu(const QString& title);

    // Puts the first added control in front, the last behind all others.
    void stackControls();

    // Enter presses the default button unless another button has the focus; Esc the cancel one.
    void setDefaultButton(QPushButton* button) { defaultButton_ = button; }
    void setCancelButton(QPushButton* button) { cancelButton_ = button; }
    [[nodiscard]] QPushButton* defaultButton() const { return defaultButton_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancelButton_; }

    // Tab order among the controls that take the focus; the first has it when the form opens.
    void setFocusOrder(std::initializer_list<QWidget*> order);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    [[nodiscard]] QSize innerPixels() const;
    void fitMenuBar();
    void keepOnScreen();
    void styleForZoom(QWidget* widget) const;
    void zoomMenu(QMenu* menu) const;

    Form& form_;
    QSizeF innerTwips_;
    bool fixedSize_;
    double zoom_ = 1.0;
    QStyle* zoomedStyle_ = nullptr; // owned by the window; none at a zoom of 1
    Surface surface_;
    std::vector<QWidget*> controls_;
    std::vector<Zoomable*> zoomables_;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* inner_ = nullptr; // below the menu bar; none without one
};

} // namespace korlan::toolkit
