#pragma once

#include "loggedrunview.h"
#include "modglobal.h"

#include <optional>

namespace korlan::toolkit {
class FormWindow;
class Label;
class Surface;
} // namespace korlan::toolkit

namespace korlan {

// The legend of the logged lap, under the speed curve's legend; hidden while no log is open.
toolkit::Label* AddLoggedLegend(toolkit::FormWindow& window);

// Lays the shown lap of `run` over the chart just drawn for `state` and shows its legend; with
// no run, draws nothing and hides the legend, so the window is as without logs.
void ShowLoggedLap(const ModGlobal& state, toolkit::Surface& surface, toolkit::Label& legend,
                   const std::optional<LoggedRunView>& run);

} // namespace korlan
