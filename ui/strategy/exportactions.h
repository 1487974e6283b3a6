#pragma once

#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace korlan {

class FrmMain;

// The exports of the strategy window, each writing what the window shows now. A failure gives
// a one-sentence message that names the file; the file is then left as it was.
std::optional<QString> ExportChart(FrmMain& frmMain, const QString& path, int scale);
std::optional<QString> ExportChartSvg(FrmMain& frmMain, const QString& path);
// The last simulated lap; an error when no lap has been simulated yet.
std::optional<QString> ExportLapData(const FrmMain& frmMain, const QString& path);
std::optional<QString> ExportDriverSheet(const FrmMain& frmMain, const QString& path);
// The strategy and the four figures as text on the clipboard.
void CopyFigures(const FrmMain& frmMain);

// Puts "Export &Chart...", "Export &Lap Data...", "&Driver Sheet...", "&Print Driver
// Sheet..." (Ctrl+P) and, in a group of its own, "&Copy Figures" (Ctrl+Shift+C) into `menu`
// before `before` (at the end when none), each group after a separator. The file dialogs start
// in the folder last used.
void AddExportActions(QMenu& menu, FrmMain& frmMain, QAction* before = nullptr);

} // namespace korlan
