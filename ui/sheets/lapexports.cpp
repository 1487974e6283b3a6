/*
 * Exports the present lap with no window: the last run as CSV, the driver sheet as PDF and the
 * figures as clipboard text. The CSV comes from tracing the lap again with the last run's inputs;
 * the other two go through ReportOf.
 */
#include "lapexports.h"

#include "driversheet.h"
#include "lapdatacsv.h"
#include "lapreport.h"
#include "laptrace.h"
#include "loggedcolumns.h"
#include "savefile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIODevice>

namespace korlan {

std::optional<QString> ExportLapData(const PresentLap& lap, const QString& path) {
    // Both a run and a track are needed before anything is traced.
    if (!lap.lastRun || lap.track == nullptr) {
        return QStringLiteral("No lap has been simulated yet: move a slider to simulate one.");
    }
    const LapInputs& run = *lap.lastRun;
    // A present pulse plan is traced in place of the run's three-switch strategy.
    std::string csv = LapDataCsv(
        lap.pulses ? TraceLap(*lap.track, *lap.pulses, run.firstLapBox, run.lapLimit, lap.car)
                   : TraceLap(*lap.track, run.strategy, run.firstLapBox, run.lapLimit, lap.car));
    if (lap.loggedRun) {
        csv = WithLoggedColumns(csv, *lap.loggedRun);
    }
    return toolkit::SaveFileAtomically(path, [&csv](QIODevice& device, QString& /*problem*/) {
        // The write counts as a success only when every byte of the CSV reached the device;
        // `problem` is left untouched.
        return device.write(csv.data(), static_cast<qint64>(csv.size())) ==
               static_cast<qint64>(csv.size());
    });
}

std::optional<QString> ExportDriverSheet(const PresentLap& lap, const QString& path) {
    return SaveDriverSheetPdf(path, ReportOf(lap));
}

void CopyFigures(const PresentLap& lap) {
    QGuiApplication::clipboard()->setText(FiguresText(ReportOf(lap)));
}

} // namespace korlan
