/*
 * Adds the strategy window's exports to a menu and runs them: chart as PNG or SVG, lap data as
 * CSV, driver sheet as PDF or on paper, and figures to the clipboard. Each action calls a dialog
 * function that asks for a path starting in the last folder used, adds a suffix where the name has
 * none, and calls the matching Export function. The Export functions return nullopt on success or
 * a message, which Report shows in a warning box.
 */
#include "exportactions.h"

#include "chartexport.h"
#include "driversheet.h"
#include "frmmain.h"
#include "lapdatacsv.h"
#include "lapreport.h"
#include "laptrace.h"
#include "lastfolder.h"
#include "savefile.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>

#include <array>

namespace korlan {

// `scale` is the PNG resolution multiplier taken from the chosen filter.
std::optional<QString> ExportChart(FrmMain& frmMain, const QString& path, int scale) {
    return SaveChartPng(*frmMain.window(), path, scale);
}

std::optional<QString> ExportChartSvg(FrmMain& frmMain, const QString& path) {
    return SaveChartSvg(*frmMain.window(), path);
}

std::optional<QString> ExportLapData(const FrmMain& frmMain, const QString& path) {
    // The lap is traced again from the inputs stored for the last simulated lap (strategy, First
    // Lap box, lap limit) with the window's car.
    const std::optional<FrmMain::LapInputs>& lap = frmMain.lastLap();
    if (!lap) {
        return QStringLiteral("No lap has been simulated yet: move a slider to simulate one.");
    }
    const std::string csv = LapDataCsv(
        TraceLap(frmMain.state(), lap->strategy, lap->firstLapBox, lap->lapLimit, frmMain.car()));
    // The writer reports success only when every byte of the CSV was written.
    return toolkit::SaveFileAtomically(path, [&csv](QIODevice& device, QString& /*problem*/) {
        return device.write(csv.data(), static_cast<qint64>(csv.size())) ==
               static_cast<qint64>(csv.size());
    });
}

std::optional<QString> ExportDriverSheet(const FrmMain& frmMain, const QString& path) {
    return SaveDriverSheetPdf(path, ReportOf(frmMain));
}

void CopyFigures(const FrmMain& frmMain) {
    QGuiApplication::clipboard()->setText(FiguresText(ReportOf(frmMain)));
}

namespace {

// QSettings keys for the last export folder and the last chart filter chosen.
const QString FolderKey = QStringLiteral("exports/folder");
const QString ChartFilterKey = QStringLiteral("exports/chartFilter");

// One choice of the chart dialog: the filter shown and what it writes.
struct ChartChoice {
    QString filter;
    // A scale of 0 means SVG; any other value is the PNG multiplier.
    int scale = 1; // 0: SVG
};

const std::array<ChartChoice, 4>& ChartChoices() {
    static const std::array<ChartChoice, 4> choices{{
        {QStringLiteral("PNG image, window resolution (*.png)"), 1},
        {QStringLiteral("PNG image, 2x resolution (*.png)"), 2},
        {QStringLiteral("PNG image, 3x resolution (*.png)"), 3},
        {QStringLiteral("SVG drawing (*.svg)"), 0},
    }};
    return choices;
}

QString ExportFolder() {
    // The Documents folder is passed as the fallback for when no export folder is remembered.
    return toolkit::LastFolder(FolderKey,
                               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Asks where to save; empty when the user cancels. Remembers the folder.
QString AskForFile(QWidget* parent, const QString& title, const QString& name,
                   const QString& filters, QString* selectedFilter = nullptr) {
    // The dialog opens on the suggested name inside the export folder.
    QString path = QFileDialog::getSaveFileName(parent, title, QDir(ExportFolder()).filePath(name),
                                                filters, selectedFilter);
    if (!path.isEmpty()) {
        toolkit::RememberFolderOf(FolderKey, path);
    }
    return path;
}

// The file name the dialogs suggest: the circuit's name and what the file holds.
QString Suggested(const FrmMain& frmMain, const QString& what, const QString& suffix) {
    const QString circuit =
        QFileInfo(QString::fromStdString(frmMain.circuitPath().string())).completeBaseName();
    return circuit + QLatin1Char('-') + what + QLatin1Char('.') + suffix;
}

QString WithSuffix(const QString& path, const QString& suffix) {
    // A suffix is added only when the name has none: "lap" becomes "lap.csv", while "lap.txt" is
    // kept as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

void Report(QWidget* parent, const std::optional<QString>& failure) {
    // A nullopt failure shows nothing.
    if (failure) {
        QMessageBox::warning(parent, QStringLiteral("Export"),
                             *failure + QStringLiteral("\nCheck that the folder exists, that "
                                                       "you may write there and that the disk "
                                                       "has room, then try again."));
    }
}

void ChartDialog(FrmMain& frmMain) {
    QWidget* parent = frmMain.window();
    QStringList filters;
    for (const ChartChoice& choice : ChartChoices()) {
        filters << choice.filter;
    }
    // The filter chosen last is restored, falling back to the first one (PNG at window
    // resolution).
    QString selected = QSettings().value(ChartFilterKey, filters.front()).toString();
    QString path = AskForFile(parent, QStringLiteral("Export Chart"),
                              Suggested(frmMain, QStringLiteral("chart"), QStringLiteral("png")),
                              filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) {
        return;
    }
    // The filter is remembered as soon as a path is chosen, before the export runs.
    QSettings().setValue(ChartFilterKey, selected);
    int scale = 1;
    // The scale comes from the choice whose filter text matches; if none matches, it stays at 1.
    for (const ChartChoice& choice : ChartChoices()) {
        if (choice.filter == selected) {
            scale = choice.scale;
        }
    }
    // The name's own suffix decides the format; without one the chosen filter does.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // "track.svg" picked under the PNG 2x filter writes SVG; "track.png" under the SVG filter
    // writes PNG at scale 1; "track" under the SVG filter becomes "track.svg".
    if (suffix == QLatin1String("svg")) {
        scale = 0;
    } else if (suffix == QLatin1String("png")) {
        // The SVG filter's 0 becomes 1 here, so a .png name never gets scale 0.
        scale = std::max(scale, 1);
    } else {
        path = WithSuffix(path, scale == 0 ? QStringLiteral("svg") : QStringLiteral("png"));
    }
    Report(parent, scale == 0 ? ExportChartSvg(frmMain, path) : ExportChart(frmMain, path, scale));
}

void LapDataDialog(const FrmMain& frmMain) {
    QWidget* parent = frmMain.window();
    // With no simulated lap, the user is told so before being asked for a path.
    if (!frmMain.lastLap()) {
        QMessageBox::information(parent, QStringLiteral("Export Lap Data"),
                                 QStringLiteral("No lap has been simulated yet.\nMove a slider "
                                                "to simulate one, then export its data."));
        return;
    }
    const QString path =
        AskForFile(parent, QStringLiteral("Export Lap Data"),
                   Suggested(frmMain, QStringLiteral("lap"), QStringLiteral("csv")),
                   QStringLiteral("Comma-separated values (*.csv)"));
    if (!path.isEmpty()) {
        Report(parent, ExportLapData(frmMain, WithSuffix(path, QStringLiteral("csv"))));
    }
}

void DriverSheetDialog(const FrmMain& frmMain) {
    QWidget* parent = frmMain.window();
    const QString path =
        AskForFile(parent, QStringLiteral("Driver Sheet"),
                   Suggested(frmMain, QStringLiteral("driver-sheet"), QStringLiteral("pdf")),
                   QStringLiteral("PDF document (*.pdf)"));
    if (!path.isEmpty()) {
        Report(parent, ExportDriverSheet(frmMain, WithSuffix(path, QStringLiteral("pdf"))));
    }
}

void PrintDialog(const FrmMain& frmMain) {
    QWidget* parent = frmMain.window();
    // The sheet prints at high resolution on A4 portrait.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("Driver sheet"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Driver Sheet"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // A false result from printing shows a warning; a cancelled dialog returns earlier without
    // one.
    if (!PrintDriverSheet(printer, ReportOf(frmMain))) {
        QMessageBox::warning(parent, QStringLiteral("Print Driver Sheet"),
                             QStringLiteral("The printer could not be used. Check that it is "
                                            "ready, then try again."));
    }
}

// The menu is the action's parent, so it owns the action. Each new action goes in before `before`,
// so successive calls keep their order.
QAction* Add(QMenu& menu, QAction* before, const QString& text, const char* name,
             const QKeySequence& keys = {}) {
    auto* action = new QAction(text, &menu);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    menu.insertAction(before, action);
    return action;
}

} // namespace

// The lambdas hold `frmMain` by reference with `menu` as the connection context, so `frmMain` must
// outlive the menu; the connections end when the menu is destroyed.
void AddExportActions(QMenu& menu, FrmMain& frmMain, QAction* before) {
    // Separators go before the file exports and before Copy Figures, so the copy action sits in a
    // group of its own.
    menu.insertSeparator(before);
    QAction* chart = Add(menu, before, QStringLiteral("Export &Chart..."), "mnuExportChart");
    QObject::connect(chart, &QAction::triggered, &menu, [&frmMain] { ChartDialog(frmMain); });
    QAction* lapData = Add(menu, before, QStringLiteral("Export &Lap Data..."), "mnuExportLapData");
    QObject::connect(lapData, &QAction::triggered, &menu, [&frmMain] { LapDataDialog(frmMain); });
    QAction* sheet = Add(menu, before, QStringLiteral("&Driver Sheet..."), "mnuDriverSheet");
    QObject::connect(sheet, &QAction::triggered, &menu, [&frmMain] { DriverSheetDialog(frmMain); });
    QAction* print = Add(menu, before, QStringLiteral("&Print Driver Sheet..."),
                         "mnuPrintDriverSheet", QKeySequence(Qt::CTRL | Qt::Key_P));
    QObject::connect(print, &QAction::triggered, &menu, [&frmMain] { PrintDialog(frmMain); });
    menu.insertSeparator(before);
    QAction* copy = Add(menu, before, QStringLiteral("&Copy Figures"), "mnuCopyFigures",
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QObject::connect(copy, &QAction::triggered, &menu, [&frmMain] { CopyFigures(frmMain); });
}

} // namespace korlan
