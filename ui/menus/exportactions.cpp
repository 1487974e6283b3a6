/*
 * Adds the export entries to a menu and runs the dialogs behind them. Each entry asks where to
 * save, starting in one remembered folder with a name built from the circuit file. It then writes
 * through the window's handler or a lap export function and turns any failure message into a
 * warning. The chart entry also remembers the chosen filter and picks a PNG scale or SVG from that
 * filter and the typed suffix. All entries share one copy of the handlers and read the present lap
 * only when triggered.
 */
#include "exportactions.h"

#include "driversheet.h"
#include "lapexports.h"
#include "lapreport.h"
#include "lastfolder.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <memory>
#include <utility>

namespace korlan {

namespace {

const QString FolderKey = QStringLiteral("exports/folder");
const QString ChartFilterKey = QStringLiteral("exports/chartFilter");

// One choice of the chart dialog: the filter shown and what it writes.
struct ChartChoice {
    QString filter;
    int scale = 1; // 0: SVG
};

// The order here is the order of the filters in the dialog, and the first one is the default when
// no filter has been remembered.
const std::array<ChartChoice, 4>& ChartChoices() {
    static const std::array<ChartChoice, 4> choices{{
        {QStringLiteral("PNG image, window resolution (*.png)"), 1},
        {QStringLiteral("PNG image, 2x resolution (*.png)"), 2},
        {QStringLiteral("PNG image, 3x resolution (*.png)"), 3},
        {QStringLiteral("SVG drawing (*.svg)"), 0},
    }};
    return choices;
}

// Falls back to the user's documents folder while no export folder has been remembered.
QString ExportFolder() {
    return toolkit::LastFolder(FolderKey,
                               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Asks where to save; empty when the user cancels. Remembers the folder.
QString AskForFile(QWidget* parent, const QString& title, const QString& name,
                   const QString& filters, QString* selectedFilter = nullptr) {
    // The suggested name is joined to the export folder, so the dialog opens there with that name
    // filled in.
    QString path = QFileDialog::getSaveFileName(parent, title, QDir(ExportFolder()).filePath(name),
                                                filters, selectedFilter);
    if (!path.isEmpty()) {
        toolkit::RememberFolderOf(FolderKey, path);
    }
    return path;
}

// The file name the dialogs suggest: the circuit's name and what the file holds.
QString Suggested(const PresentLap& lap, const QString& what, const QString& suffix) {
    // completeBaseName drops only the last suffix, so a circuit file "/data/oval.track.cir" gives
    // "oval.track-chart.png".
    const QString circuit =
        QFileInfo(QString::fromStdString(lap.circuitFile.string())).completeBaseName();
    return circuit + QLatin1Char('-') + what + QLatin1Char('.') + suffix;
}

QString WithSuffix(const QString& path, const QString& suffix) {
    // Adds the suffix only when the name has none: "run" becomes "run.csv", while "run.txt" is
    // kept as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

void Report(QWidget* parent, const std::optional<QString>& failure) {
    if (failure) {
        QMessageBox::warning(parent, QStringLiteral("Export"),
                             *failure + QStringLiteral("\nCheck that the folder exists, that "
                                                       "you may write there and that the disk "
                                                       "has room, then try again."));
    }
}

void ChartDialog(QWidget* parent, const ExportHandlers& handlers) {
    QStringList filters;
    for (const ChartChoice& choice : ChartChoices()) {
        filters << choice.filter;
    }
    QString selected = QSettings().value(ChartFilterKey, filters.front()).toString();
    QString path =
        AskForFile(parent, QStringLiteral("Export Chart"),
                   Suggested(handlers.presentLap(), QStringLiteral("chart"), QStringLiteral("png")),
                   filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) {
        return;
    }
    QSettings().setValue(ChartFilterKey, selected);
    // The scale starts at 1, so a remembered filter text that matches no choice still writes a PNG
    // at window resolution.
    int scale = 1;
    for (const ChartChoice& choice : ChartChoices()) {
        if (choice.filter == selected) {
            scale = choice.scale;
        }
    }
    // The name's own suffix decides the format; without one the chosen filter does.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Traced through: "lap.svg" with a PNG filter gives SVG; "lap.png" with the SVG filter gives a
    // PNG at 1x; "lap" with the 2x filter becomes "lap.png" at 2x; a name with another suffix,
    // such as "lap.dat", is kept and written in the filter's format.
    if (suffix == QLatin1String("svg")) {
        scale = 0;
    } else if (suffix == QLatin1String("png")) {
        scale = std::max(scale, 1);
    } else {
        path = WithSuffix(path, scale == 0 ? QStringLiteral("svg") : QStringLiteral("png"));
    }
    Report(parent, handlers.saveChart(path, scale));
}

void LapDataDialog(QWidget* parent, const PresentLap& lap) {
    // Lap data needs a simulated lap, so without one the user is told how to get one before any
    // file dialog opens.
    if (!lap.lastRun) {
        QMessageBox::information(parent, QStringLiteral("Export Lap Data"),
                                 QStringLiteral("No lap has been simulated yet.\nMove a slider "
                                                "to simulate one, then export its data."));
        return;
    }
    const QString path = AskForFile(parent, QStringLiteral("Export Lap Data"),
                                    Suggested(lap, QStringLiteral("lap"), QStringLiteral("csv")),
                                    QStringLiteral("Comma-separated values (*.csv)"));
    if (!path.isEmpty()) {
        Report(parent, ExportLapData(lap, WithSuffix(path, QStringLiteral("csv"))));
    }
}

void DriverSheetDialog(QWidget* parent, const PresentLap& lap) {
    const QString path =
        AskForFile(parent, QStringLiteral("Driver Sheet"),
                   Suggested(lap, QStringLiteral("driver-sheet"), QStringLiteral("pdf")),
                   QStringLiteral("PDF document (*.pdf)"));
    if (!path.isEmpty()) {
        Report(parent, ExportDriverSheet(lap, WithSuffix(path, QStringLiteral("pdf"))));
    }
}

void PrintDialog(QWidget* parent, const PresentLapSource& presentLap) {
    // High resolution, A4 and portrait are set before the dialog, so it opens with these settings.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Driver sheet"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Driver Sheet"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The present lap is read only after the dialog is accepted, so the sheet shows the window as
    // it stands when printing starts; a false result gives the warning.
    if (!PrintDriverSheet(printer, ReportOf(presentLap()))) {
        QMessageBox::warning(parent, QStringLiteral("Print Driver Sheet"),
                             QStringLiteral("The printer could not be used. Check that it is "
                                            "ready, then try again."));
    }
}

QAction* Add(QMenu& menu, QAction* before, const QString& text, const char* name,
             const QKeySequence& keys = {}) {
    // The menu is the action's parent, and a null `before` appends the action at the end.
    auto* action = new QAction(text, &menu);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    menu.insertAction(before, action);
    return action;
}

} // namespace

void AddExportActions(QMenu& menu, QWidget* parent, ExportHandlers handlers, QAction* before) {
    // Each connected lambda holds this one shared copy of the handlers, and the menu, as the
    // context object, ends the connections when it is destroyed.
    const auto shared = std::make_shared<const ExportHandlers>(std::move(handlers));
    menu.insertSeparator(before);
    QAction* chart = Add(menu, before, QStringLiteral("Export &Chart..."), "mnuExportChart");
    QObject::connect(chart, &QAction::triggered, &menu,
                     [parent, shared] { ChartDialog(parent, *shared); });
    QAction* lapData = Add(menu, before, QStringLiteral("Export &Lap Data..."), "mnuExportLapData");
    QObject::connect(lapData, &QAction::triggered, &menu,
                     [parent, shared] { LapDataDialog(parent, shared->presentLap()); });
    QAction* sheet = Add(menu, before, QStringLiteral("&Driver Sheet..."), "mnuDriverSheet");
    QObject::connect(sheet, &QAction::triggered, &menu,
                     [parent, shared] { DriverSheetDialog(parent, shared->presentLap()); });
    QAction* print = Add(menu, before, QStringLiteral("&Print Driver Sheet..."),
                         "mnuPrintDriverSheet", QKeySequence(Qt::CTRL | Qt::Key_P));
    QObject::connect(print, &QAction::triggered, &menu,
                     [parent, shared] { PrintDialog(parent, shared->presentLap); });
    menu.insertSeparator(before);
    QAction* copy = Add(menu, before, QStringLiteral("&Copy Figures"), "mnuCopyFigures",
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QObject::connect(copy, &QAction::triggered, &menu,
                     [shared] { CopyFigures(shared->presentLap()); });
}

} // namespace korlan
