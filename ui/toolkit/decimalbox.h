#pragma once

#include <QDoubleSpinBox>

namespace korlan::toolkit {

// A spin box for a decimal number that writes and reads it with the dot, whatever the locale,
// as every number in the windows is written. What the user types stays as typed: text that is
// not a number in range with at most decimals() decimals is not acceptable (hasAcceptableInput()
// is false), and neither leaving the field nor Enter puts another number in its place, so the
// owner can show what is wrong. A value shows with at least one decimal and no trailing zeros.
class DecimalBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DecimalBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    [[nodiscard]] double valueFromText(const QString& text) const override;
    [[nodiscard]] QString textFromValue(double value) const override;
    void fixup(QString& input) const override;

signals:
    // The text in the field changed, whether or not it is acceptable (textChanged() of the
    // spin box comes only with a new value).
    void editorTextChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QString numberPart(const QString& text) const;
    [[nodiscard]] bool readNumber(const QString& number, double& value) const;
};

} // namespace korlan::toolkit
