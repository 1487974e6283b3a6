#pragma once

#include "formsettings.h"
#include "maincontrols.h"
#include "modglobal.h"

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// The strategy window's settings with a menu bar above its inner area.
toolkit::FormSettings WithMenuBar(toolkit::FormSettings settings);

// "S&trategy" -> "&Optimise..." on the window's menu bar: opens the optimiser dialog over the
// window, which it blocks until the dialog closes. `controls` must outlive the window.
void AddStrategyMenu(toolkit::FormWindow& window, ModGlobal& state, const MainControls& controls);

} // namespace korlan
