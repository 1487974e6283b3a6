/*
 * Connects the strategy window to the export functions. The chart exports pass the window's form,
 * so they draw what it shows. The lap exports, the clipboard copy and the report pass the window's
 * present lap to same-named overloads that take it.
 */
#include "windowexports.h"

#include "chartexport.h"
#include "frmmain.h"
#include "lapexports.h"

namespace korlan {

std::optional<QString> ExportChart(FrmMain& frmMain, const QString& path, int scale) {
    return SaveChartPng(*frmMain.window(), path, scale);
}

std::optional<QString> ExportChartSvg(FrmMain& frmMain, const QString& path) {
    return SaveChartSvg(*frmMain.window(), path);
}

std::optional<QString> ExportLapData(const FrmMain& frmMain, const QString& path) {
    return ExportLapData(frmMain.presentLap(), path);
}

std::optional<QString> ExportDriverSheet(const FrmMain& frmMain, const QString& path) {
    return ExportDriverSheet(frmMain.presentLap(), path);
}

void CopyFigures(const FrmMain& frmMain) {
    CopyFigures(frmMain.presentLap());
}

LapReport ReportOf(const FrmMain& frmMain, QDate date) {
    return ReportOf(frmMain.presentLap(), date);
}

} // namespace korlan
