#pragma once

#include "formsettings.h"

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

class FrmMain;

// The strategy window's settings with a menu bar above its inner area.
toolkit::FormSettings WithMenuBar(toolkit::FormSettings settings);

// "S&trategy" on the window's menu bar: "&Optimise...", "&Trade-off...", "&Race Plan..." and
// "&Car...". Each opens its dialog over the window, which it blocks until the dialog closes; the
// searches use the window's car, and the car dialog's OK gives the window a new one.
void AddStrategyMenu(toolkit::FormWindow& window, FrmMain& frmMain);

} // namespace korlan
