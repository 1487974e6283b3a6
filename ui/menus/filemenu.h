#pragma once

#include <QString>

#include <functional>

class QMenu;

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// What the File menu asks the strategy window to do.
struct FileMenuHandlers {
    std::function<bool(const QString&)> openCircuit; // false: refused, nothing changed
    std::function<void()> openDefaultCircuit;
    std::function<void(const QString&)> importTrack; // an empty path lets the user choose
    std::function<void()> exit;
};

// "&File" on the window's menu bar: "&Open Circuit..." (Ctrl+O), "&Import Track..." (Ctrl+I),
// "Open &Recent" (the last five circuit files), "Open &Default Circuit" and "E&xit". The file
// dialog opens in the folder of the last file chosen with it.
QMenu* AddFileMenu(toolkit::FormWindow& window, FileMenuHandlers handlers);

} // namespace korlan
