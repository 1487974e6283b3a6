#pragma once

#include <QString>

class QMenuBar;
class QWidget;

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// "&Help" on the window's menu bar: "&Keyboard" (F1) lists the keys of the strategy window and
// the menus' shortcuts; "&About Korlan" shows the version, the licence and the credit and notice
// of the default circuit's data.
void AddHelpMenu(toolkit::FormWindow& window);

// The keys of the strategy window and of the windows it opens, as rich text, with the shortcuts
// of every command on `menus` (none when it is null).
QString KeyboardText(const QMenuBar* menus);

// The texts the About box shows.
QString AboutText();   // name, version, purpose, copyright
QString LicenceText(); // the program's licence, then the circuit data's credit and notice

void ShowKeyboardHelp(QWidget* parent, const QMenuBar* menus);
void ShowAbout(QWidget* parent);

} // namespace korlan
