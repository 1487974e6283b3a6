#pragma once

#include "formsettings.h"
#include "surface.h"

#include <QWidget>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class QMenu;
class QMenuBar;
class QPushButton;

namespace korlan::toolkit {

class Form;

// The top-level window of a loaded form: its inner area carries the drawing surface, and the
// controls lie on top of it in the order they were added, the first in front.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    FormWindow(Form& form, const FormSettings& settings);

    [[nodiscard]] Surface& surface() { return surface_; }

    // Creates a control on this window; the window owns it.
    template <typename Control, typename... Arguments> Control* add(Arguments&&... arguments) {
        auto* control = new Control(innerArea(), std::forward<Arguments>(arguments)...);
        if constexpr (std::is_base_of_v<QWidget, Control>) {
            controls_.push_back(control);
        }
        return control;
    }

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
    Form& form_;
    Surface surface_;
    std::vector<QWidget*> controls_;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* inner_ = nullptr; // below the menu bar; none without one
};

} // namespace korlan::toolkit
