/*
 * Builds the speed-limit fields of the search dialogs and words the problem with a field's text.
 * Both functions read the same two constants, so the message names the same bounds and decimals
 * that the field enforces.
 */
#include "speedlimitfield.h"

#include "numberfield.h"
#include "usertext.h"

namespace korlan {

namespace {

constexpr double HighestKmh = 100.0;
constexpr int SpeedDecimals = 2;

} // namespace

toolkit::NumberField* SpeedLimitField(double kmh, QWidget* parent) {
    auto* box = new toolkit::NumberField(parent);
    box->setRange(0.0, HighestKmh);
    box->setDecimals(SpeedDecimals);
    box->setSuffix(QStringLiteral(" km/h"));
    box->setValue(kmh);
    return box;
}

QString SpeedLimitProblem(const QString& name, const toolkit::NumberField* field) {
    // An empty string stands for no problem.
    if (field->isAcceptable()) {
        return {};
    }
    return QStringLiteral("%1: %2 is not a speed from 0 to %3 km/h with at most %4 decimals.")
        .arg(name, QString::fromStdString(QuotedText(field->cleanText().toStdString())))
        .arg(HighestKmh)
        .arg(SpeedDecimals);
}

} // namespace korlan
