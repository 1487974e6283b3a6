/*
 * Implements a spin box that reads and writes decimals with a dot and never rewrites what the user
 * typed. validate and valueFromText both strip the prefix and suffix with numberPart and parse
 * with readNumber, so whether text is acceptable and what value it gives follow one rule.
 * textFromValue writes the shortest form with at least one decimal. The focus-out and Enter
 * handlers hold back the spin box's own correction while the text is not acceptable.
 */
#include "decimalbox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace korlan::toolkit {

namespace {

QLocale DotLocale() {
    QLocale locale = QLocale::c();
    // Uses the C locale, with group separators neither written nor accepted.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

DecimalBox::DecimalBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(DotLocale());
    connect(lineEdit(), &QLineEdit::textChanged, this, &DecimalBox::editorTextChanged);
}

QString DecimalBox::numberPart(const QString& text) const {
    QString number = text;
    // The prefix and suffix are removed only where they sit at the ends, and surrounding spaces go
    // after that.
    if (!prefix().isEmpty() && number.startsWith(prefix())) {
        number.remove(0, prefix().size());
    }
    if (!suffix().isEmpty() && number.endsWith(suffix())) {
        number.chop(suffix().size());
    }
    return number.trimmed();
}

bool DecimalBox::readNumber(const QString& number, double& value) const {
    // Optional digits, then optionally a dot and more digits: "12", "12." and ".5" match; a sign,
    // an exponent or a comma never does.
    static const QRegularExpression Plain(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = Plain.match(number);
    // A lone "." has no digits on either side and is refused; with decimals() set to 2, "1.234"
    // has three decimals and is refused.
    if (!match.hasMatch() || match.capturedLength(1) + match.capturedLength(2) == 0 ||
        match.capturedLength(2) > decimals()) {
        return false;
    }
    bool ok = false;
    value = DotLocale().toDouble(
        number.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + number : number, &ok);
    // A number that parses but lies outside minimum() to maximum() still counts as unreadable.
    return ok && value >= minimum() && value <= maximum();
}

QValidator::State DecimalBox::validate(QString& input, int& /*pos*/) const {
    const QString number = numberPart(input);
    // The special value text is matched against the whole input and also against the number part
    // with its affixes removed.
    if (!specialValueText().isEmpty() &&
        (input == specialValueText() || number == specialValueText())) {
        return QValidator::Acceptable;
    }
    double value = 0.0;
    // Never Invalid: a refused keystroke would change what the user typed without a word.
    return readNumber(number, value) ? QValidator::Acceptable : QValidator::Intermediate;
}

double DecimalBox::valueFromText(const QString& text) const {
    const QString number = numberPart(text);
    if (!specialValueText().isEmpty() && number == specialValueText()) {
        // The special value text stands for the minimum.
        return minimum();
    }
    double read = 0.0;
    // Unreadable text gives the current value rather than zero.
    return readNumber(number, read) ? read : value();
}

QString DecimalBox::textFromValue(double value) const {
    // Gives the shortest digits that read back the same: 2.50 gives "2.5", and 3 gives "3", which
    // becomes "3.0" below.
    QString text = DotLocale().toString(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

void DecimalBox::fixup(QString& /*input*/) const {
    // Nothing is corrected behind the user's back.
}

void DecimalBox::focusOutEvent(QFocusEvent* event) {
    if (hasAcceptableInput()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    // The spin box would put its last value back; the editor only learns that it lost focus.
    QCoreApplication::sendEvent(lineEdit(), event);
    QWidget::focusOutEvent(event); // NOLINT(bugprone-parent-virtual-call)
}

void DecimalBox::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter count.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !hasAcceptableInput()) {
        event->ignore(); // the dialog's default button may still take it
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace korlan::toolkit
