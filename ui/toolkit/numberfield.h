#pragma once

#include <QLineEdit>
#include <QString>

#include <limits>
#include <optional>

namespace korlan::toolkit {

// A number typed as text with "." as the decimal point, whatever the system's language. The text
// stays as the user types it: neither leaving the field nor Enter puts another number in its
// place. One that is no finite number, lies outside the field's range or breaks a rule set from
// outside shows in red with the problem as its tooltip, and gives no value.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

    // The numbers the field takes: from `lowest` (or above it, when `aboveLowest`) to `highest`.
    void setRange(double lowest, double highest, bool aboveLowest = false);
    // At most `decimals` decimals, written as plain digits and a point (no sign, no exponent); a
    // value shows with at least one decimal. Without it any number goes, shown in its shortest
    // form.
    void setDecimals(int decimals);
    // A unit written after a value (" km/h"); a text typed without it reads the same.
    void setSuffix(const QString& suffix);
    // The text that stands for the lowest number ("none").
    void setSpecialValueText(const QString& text);

    // The shortest text that reads back as exactly `value` (or the special text), then the
    // suffix.
    void setValue(double value);
    [[nodiscard]] std::optional<double> value() const;
    // The text without the suffix, without blanks around it.
    [[nodiscard]] QString cleanText() const;

    // Why the text gives no value ("is not a number", "must be at least 0", a rule from outside);
    // empty when it is fine.
    [[nodiscard]] QString problem() const;
    // A rule the field cannot know, such as one that a whole record checks; empty clears it.
    void setOuterProblem(const QString& problem);
    [[nodiscard]] bool isAcceptable() const { return problem().isEmpty(); }

    // The text as a number with "." as decimal point and no group separators, if it is one.
    [[nodiscard]] static std::optional<double> Parse(const QString& text);
    [[nodiscard]] static QString Text(double value);

private:
    [[nodiscard]] std::optional<double> number() const;
    [[nodiscard]] QString ownProblem() const;
    void showProblem();

    double lowest_ = -std::numeric_limits<double>::max();
    double highest_ = std::numeric_limits<double>::max();
    bool aboveLowest_ = false;
    int decimals_ = -1; // any
    QString suffix_;
    QString specialValueText_;
    QString outerProblem_;
};

// Shows a field's problem as a number field does: red text on a pale red ground, the problem as
// its tooltip; an empty problem gives the field back its window's colours.
void MarkProblem(QWidget* field, const QString& problem);

} // namespace korlan::toolkit
