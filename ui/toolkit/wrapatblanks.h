#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace korlan::toolkit {

// Breaks text into lines no wider than `width`, only at blanks: the blank at a break is dropped,
// every other blank takes room like a letter. A word wider than the line stands alone on it.
QStringList WrapAtBlanks(const QString& text, const QFontMetricsF& metrics, qreal width);

} // namespace korlan::toolkit
