#include "wrapatblanks.h"

namespace korlan::toolkit {

QStringList WrapAtBlanks(const QString& text, const QFontMetricsF& metrics, qreal width) {
    if (text.isEmpty()) {
        return {};
    }
    if (metrics.horizontalAdvance(text) <= width) {
        return {text}; // most captions: one line
    }
    QStringList lines;
    const qsizetype length = text.size();
    qsizetype start = 0;
    while (start < length) {
        // The longest piece from `start` that fits and ends at a blank or at the end of the text.
        qsizetype end = -1;
        qsizetype candidate = start;
        while (candidate <= length) {
            const bool breakable = candidate == length || text.at(candidate) == QLatin1Char(' ');
            if (breakable && candidate > start) {
                if (metrics.horizontalAdvance(text.mid(start, candidate - start)) > width) {
                    break;
                }
                end = candidate;
            }
            ++candidate;
        }
        if (end < 0) {
            // Nothing fits: the first word overflows on a line of its own.
            end = text.indexOf(QLatin1Char(' '), start + 1);
            if (end < 0) {
                end = length;
            }
        }
        lines.append(text.mid(start, end - start));
        start = end + 1; // the blank at the break
    }
    return lines;
}

} // namespace korlan::toolkit
