#include "numberfield.h"

#include "numbertext.h"

#include <QLocale>

#include <cmath>

namespace korlan::toolkit {

namespace {

const QColor WrongText(176, 0, 0);
const QColor WrongBase(255, 224, 224);

} // namespace

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        outerProblem_.clear(); // a new text is checked afresh
        showProblem();
    });
}

void NumberField::setRange(double lowest, double highest, bool aboveLowest) {
    lowest_ = lowest;
    highest_ = highest;
    aboveLowest_ = aboveLowest;
    showProblem();
}

void NumberField::setValue(double value) {
    setText(Text(value));
}

std::optional<double> NumberField::value() const {
    if (!isAcceptable()) {
        return std::nullopt;
    }
    return Parse(text());
}

QString NumberField::problem() const {
    QString own = ownProblem();
    return own.isEmpty() ? outerProblem_ : own;
}

void NumberField::setOuterProblem(const QString& problem) {
    outerProblem_ = problem;
    showProblem();
}

QString NumberField::ownProblem() const {
    const std::optional<double> number = Parse(text());
    if (!number) {
        return QStringLiteral("is not a number (use . as the decimal point)");
    }
    if (aboveLowest_ ? !(*number > lowest_) : !(*number >= lowest_)) {
        return QStringLiteral("must be %1 %2")
            .arg(aboveLowest_ ? QStringLiteral("above") : QStringLiteral("at least"),
                 Text(lowest_));
    }
    if (!(*number <= highest_)) {
        return QStringLiteral("must be at most %1").arg(Text(highest_));
    }
    return {};
}

void NumberField::showProblem() {
    MarkProblem(this, problem());
}

std::optional<double> NumberField::Parse(const QString& text) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

QString NumberField::Text(double value) {
    return QString::fromStdString(ShortestText(value));
}

void MarkProblem(QWidget* field, const QString& problem) {
    // Only the two roles are set, so the field otherwise follows its window's colours.
    QPalette colours;
    if (!problem.isEmpty()) {
        colours.setColor(QPalette::Text, WrongText);
        colours.setColor(QPalette::Base, WrongBase);
    }
    field->setPalette(colours);
    field->setToolTip(problem);
}

} // namespace korlan::toolkit
