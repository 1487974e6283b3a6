#pragma once

#include "lapreport.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korlan {

class FrmMain;

// The exports of what the strategy window shows now (while loaded). A failure gives a
// one-sentence message that names the file; the file is then left as it was.
std::optional<QString> ExportChart(FrmMain& frmMain, const QString& path, int scale);
std::optional<QString> ExportChartSvg(FrmMain& frmMain, const QString& path);
// The last simulated lap; an error when no lap has been simulated yet.
std::optional<QString> ExportLapData(const FrmMain& frmMain, const QString& path);
std::optional<QString> ExportDriverSheet(const FrmMain& frmMain, const QString& path);
// The strategy and the four figures as text on the clipboard.
void CopyFigures(const FrmMain& frmMain);

// The report of what `frmMain` shows now, dated `date`.
LapReport ReportOf(const FrmMain& frmMain, QDate date = QDate::currentDate());

} // namespace korlan
