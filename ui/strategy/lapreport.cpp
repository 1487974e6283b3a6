/*
 * Builds a LapReport from what the strategy window holds and shows, and renders it as plain text.
 * ReportOf takes the circuit's file name, the car, the strategy, the lap limit and the lap kind.
 * It reads the four result figures from the window's captions as displayed. When a lap judgement
 * exists, it adds the stop and note texts. FiguresText then writes the report line by line.
 */
#include "lapreport.h"

#include "checkbox.h"
#include "frmmain.h"
#include "label.h"
#include "lapjudgement.h"
#include "slider.h"

#include <QFileInfo>

namespace korlan {

namespace {

QString Shown(const toolkit::Label* label) {
    // Captions may carry padding around the figure, so the report keeps only the visible text.
    return label->caption().trimmed();
}

} // namespace

LapReport ReportOf(const FrmMain& frmMain, QDate date) {
    const MainControls& c = frmMain.controls();
    LapReport report;
    report.circuit = QFileInfo(QString::fromStdString(frmMain.circuitPath().string())).fileName();
    report.car = QString::fromStdString(frmMain.car().name);
    report.date = date;
    report.strategy = StrategyOf(frmMain.state());
    // The Deactivation2 slider's maximum, which PaintGraph sets from the lap length, serves as the
    // lap limit.
    report.lapLimit = c.hscrDeactivation2->max();
    // The kind of lap the chart shows: the last one simulated, or the one the box selects.
    report.firstLap =
        frmMain.lastLap() ? frmMain.lastLap()->firstLapBox == 1 : c.chkFirstLap->value() == 1;
    // The order matters: index 0 must stay the average speed, because a lap that stops overwrites
    // that entry below.
    report.figures = {{
        {QStringLiteral("Average Speed"), Shown(c.lblASpeed)},
        {QStringLiteral("motor time"), Shown(c.Label18time)},
        {QStringLiteral("Fuel"), Shown(c.Label18fuel)},
        {QStringLiteral("total Kms"), Shown(c.Label18)},
    }};
    report.track = &frmMain.state();
    if (const std::optional<LapJudgement>& judged = frmMain.lapJudgement()) {
        report.stop = QString::fromStdString(LapStopText(*judged));
        report.note = QString::fromStdString(LapNoteText(*judged, frmMain.car()));
        // A lap that does not finish gets its stopping distance recorded, and its average speed
        // figure is replaced by the stopped text.
        if (!judged->finishes) {
            report.stopDistance = judged->stopDistance;
            report.figures[0].second = QString::fromStdString(LapStoppedText(*judged));
        }
    }
    return report;
}

QString LapKindText(bool firstLap) {
    return firstLap ? QStringLiteral("First lap (standing start)") : QStringLiteral("Flying lap");
}

// The output is the header line, the three strategy distances in metres and one "heading: value"
// line per figure, then the stop text if there is one. The lap kind is lowered, for example
// "flying lap".
QString FiguresText(const LapReport& report) {
    QString text = QStringLiteral("Circuit: %1, %2, %3\n")
                       .arg(report.circuit, LapKindText(report.firstLap).toLower(), report.car);
    text += QStringLiteral("First deactivation of the engine: %1 m\n")
                .arg(report.strategy.deactivation1);
    text +=
        QStringLiteral("Second activation of the engine: %1 m\n").arg(report.strategy.activation2);
    text += QStringLiteral("Second deactivation of the engine: %1 m\n")
                .arg(report.strategy.deactivation2);
    for (const auto& [heading, value] : report.figures) {
        text += heading + QStringLiteral(": ") + value + QLatin1Char('\n');
    }
    if (!report.stop.isEmpty()) {
        text += report.stop + QLatin1Char('\n');
    }
    return text;
}

} // namespace korlan
