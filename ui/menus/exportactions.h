#pragma once

#include "presentlap.h"

#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace korlan {

// What the export entries ask the strategy window for.
struct ExportHandlers {
    PresentLapSource presentLap;
    // Writes the chart as the window shows it: PNG at `scale` times the window's resolution, or
    // SVG when `scale` is 0. The message of a failure names the file.
    std::function<std::optional<QString>(const QString& path, int scale)> saveChart;
};

// Puts "Export &Chart...", "Export &Lap Data...", "&Driver Sheet...", "&Print Driver
// Sheet..." (Ctrl+P) and, in a group of its own, "&Copy Figures" (Ctrl+Shift+C) into `menu`
// before `before` (at the end when none), each group after a separator. The file dialogs start
// in the folder last used and open over `parent`.
void AddExportActions(QMenu& menu, QWidget* parent, ExportHandlers handlers,
                      QAction* before = nullptr);

} // namespace korlan
