#pragma once

#include "loggedrunview.h"
#include "modglobal.h"

#include <QColor>
#include <QString>

namespace korlan::toolkit {
class Surface;
}

namespace korlan {

// The logged lap's colour on the chart and in its legend.
QColor LoggedLapColour();

// Draws the shown lap of `run` over the strategy chart drawn for `state`: its speed as a dashed
// curve on the chart's speed scale, and its engine-on stretches as a thin bar along the top of
// the plan's engine-on boxes. The surface's pen and current point are left as they were, so the
// next drawing of the chart is the same with or without a log.
void DrawLoggedLap(const ModGlobal& state, const LoggedRunView& run, toolkit::Surface& surface);

// The legend of the logged curve: its dash and the lap it shows.
QString LoggedLapLegend(const LoggedRunView& run);

// The shown lap beside the plan in one line: where its engine ran, each switch point early (-)
// or late (+) against the plan's, and its time against the plan's.
QString LoggedLapLine(const LoggedRunView& run);

} // namespace korlan
