#pragma once

#include "car.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korlan {

namespace toolkit {
class NumberField;
}

// Edits the car the strategy window drives: its values with their units, read from or saved to a
// car file, or reset to the default car. OK is offered only while every value keeps the car's
// rules; car() is then the car to use.
class CarDialog : public QDialog {
    Q_OBJECT
public:
    // The car's values in the order the dialog lists them.
    struct Value {
        const char* label;
        const char* unit;
        double Car::*member;
    };
    static const std::array<Value, 12> Values;

    explicit CarDialog(const Car& car, QWidget* parent = nullptr);

    struct Parts {
        QLineEdit* name = nullptr;
        std::array<toolkit::NumberField*, 12> values{};
        QLabel* message = nullptr; // the first problem, or what happened last
        QPushButton* open = nullptr;
        QPushButton* save = nullptr;
        QPushButton* defaults = nullptr;
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    // The car the fields give, if it keeps the rules.
    [[nodiscard]] std::optional<Car> car() const;
    void showCar(const Car& car);

    // Shows the car of a car file; a file that cannot be used leaves every field as it was and
    // says why in a message box naming the file, the field and the rule.
    bool openFile(const QString& path);
    // Writes the fields' car to a car file, replacing it all at once; says so if it cannot.
    bool saveFile(const QString& path);

private:
    void buildParts();
    void chooseFileToOpen();
    void chooseFileToSave();
    void check();
    void tell(const QString& text) const;

    Parts parts_;
};

} // namespace korlan
