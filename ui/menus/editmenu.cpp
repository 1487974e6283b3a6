/*
 * Builds the Edit menu from the undo stack's own undo and redo actions, so their enabled state and
 * captions follow the stack as steps are pushed, undone and redone.
 */
#include "editmenu.h"

#include "formwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>

namespace korlan {

void AddEditMenu(toolkit::FormWindow& window, QUndoStack& history) {
    QMenu* edit = window.addMenu(QStringLiteral("&Edit"));
    if (edit == nullptr) {
        return;
    }
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // The stack's action shows this prefix followed by the text of the step it would undo, and the
    // menu is its parent.
    QAction* undo = history.createUndoAction(edit, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = history.createRedoAction(edit, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("mnuRedo"));
    // Both habits: Ctrl+Shift+Z of most desktops and Ctrl+Y of others.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);
}

} // namespace korlan
