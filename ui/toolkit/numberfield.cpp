/*
 * Checks a line edit's text as a number after every text change and every setter, and recolours
 * the field through MarkProblem. problem() gives the field's own check first: parsing, the decimal
 * pattern, then the range. Only when that check passes does it give the outer problem. value()
 * yields a number only when problem() is empty.
 */
#include "numberfield.h"

#include "numbertext.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace korlan::toolkit {

namespace {

const QColor WrongText(176, 0, 0);
const QColor WrongBase(255, 224, 224);

} // namespace

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        // The outer problem is cleared on every text change, including the setText in setValue, so
        // a caller must set it again after checking the new text.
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

void NumberField::setDecimals(int decimals) {
    decimals_ = decimals;
    showProblem();
}

void NumberField::setSuffix(const QString& suffix) {
    suffix_ = suffix;
    showProblem();
}

void NumberField::setSpecialValueText(const QString& text) {
    specialValueText_ = text;
    showProblem();
}

void NumberField::setValue(double value) {
    // The special text stands in only when it is set and the value equals the lowest exactly.
    if (!specialValueText_.isEmpty() && value == lowest_) {
        setText(specialValueText_);
        return;
    }
    QString shown = Text(value);
    // With decimals set, 3 gives "3" from Text and shows as "3.0", while 2.5 stays "2.5".
    if (decimals_ >= 0 && !shown.contains(QLatin1Char('.'))) {
        shown += QStringLiteral(".0");
    }
    setText(shown + suffix_);
}

std::optional<double> NumberField::value() const {
    if (!isAcceptable()) {
        return std::nullopt;
    }
    return number();
}

QString NumberField::cleanText() const {
    QString clean = text();
    // Only a trailing suffix is cut, and the trim comes after it, so "5 km/h" with the suffix "
    // km/h" reads as "5".
    if (!suffix_.isEmpty() && clean.endsWith(suffix_)) {
        clean.chop(suffix_.size());
    }
    return clean.trimmed();
}

std::optional<double> NumberField::number() const {
    const QString clean = cleanText();
    // Both sides are trimmed, because cleanText already is.
    if (!specialValueText_.isEmpty() && clean == specialValueText_.trimmed()) {
        return lowest_;
    }
    if (decimals_ >= 0) {
        // The pattern allows digits, an optional point and more digits, so "5." and ".5" pass. It
        // has no sign, so negatives fail with decimals set.
        static const QRegularExpression Plain(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
        const QRegularExpressionMatch match = Plain.match(clean);
        // A lone "." has no digits at all and fails. With 2 decimals, "1.234" fails on its three
        // decimals.
        if (!match.hasMatch() || match.capturedLength(1) + match.capturedLength(2) == 0 ||
            match.capturedLength(2) > decimals_) {
            return std::nullopt;
        }
    }
    // Without decimals, Parse alone decides, so signs and exponents such as "-1e3" are taken.
    return Parse(clean);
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
    const std::optional<double> number = this->number();
    if (!number) {
        return decimals_ >= 0 ? QStringLiteral("is not a number with at most %1 decimals (use . "
                                               "as the decimal point)")
                                    .arg(decimals_)
                              : QStringLiteral("is not a number (use . as the decimal point)");
    }
    // With aboveLowest, the lowest itself fails: with a lowest of 0, "0" gives "must be above 0".
    if (aboveLowest_ ? !(*number > lowest_) : !(*number >= lowest_)) {
        return QStringLiteral("must be %1 %2")
            .arg(aboveLowest_ ? QStringLiteral("above") : QStringLiteral("at least"),
                 Text(lowest_));
    }
    // With a highest of 100, "100" passes and "100.5" gives "must be at most 100".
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
    // The C locale makes "." the decimal point whatever the system language, and rejecting group
    // separators makes "1,000" fail instead of reading as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(text.trimmed(), &ok);
    // Infinities and NaN are refused, so value() only yields finite numbers and the range checks
    // compare real values.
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
    // An empty problem also clears the tooltip.
    field->setToolTip(problem);
}

} // namespace korlan::toolkit
