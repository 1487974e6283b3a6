#pragma once

#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// What the File menu asks the strategy window to do.
struct FileMenuHandlers {
    std::function<void()> newPlan; // the default circuit and car from a fresh start
    std::function<bool(const QString&)> openCircuit; // false: refused, nothing changed
    std::function<void()> openDefaultCircuit;
    std::function<void(const QString&)> importTrack; // an empty path lets the user choose
    // Reads a logged run for the open circuit; false: refused, the window says why.
    std::function<bool(const QString&)> openLoggedRun;
    std::function<void()> exit;
    // The plan file the window holds (empty: none yet), and writing the window's work to one.
    std::function<QString()> planPath;
    std::function<std::optional<QString>(const QString&)> savePlan; // the problem, if any
};

// "&File" on the window's menu bar: "&New Plan" (Ctrl+N), "&Open Circuit..." (Ctrl+O), "&Import
// Track..." (Ctrl+I), "Open &Recent" (the last five circuit and plan files), "Open &Default
// Circuit", "Open Lo&gged Run..." (Ctrl+L; GPX and CSV logs), "&Save Plan" (Ctrl+S; asks for a file
// as "Save Plan &As..." does while the window holds no plan file), "Save Plan &As..."
// (Ctrl+Shift+S) and "E&xit". "&Open Circuit..." opens circuit and plan files alike. The file
// dialogs open in the folder of the last file chosen with them.
QMenu* AddFileMenu(toolkit::FormWindow& window, FileMenuHandlers handlers);

} // namespace korlan
