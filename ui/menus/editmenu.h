#pragma once

class QUndoStack;

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// "&Edit" on the window's menu bar: "&Undo" (Ctrl+Z) and "&Redo" (Ctrl+Shift+Z and Ctrl+Y) over
// `history`, each naming the change it takes back or makes again.
void AddEditMenu(toolkit::FormWindow& window, QUndoStack& history);

} // namespace korlan
