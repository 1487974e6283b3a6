#pragma once

#include "car.h"
#include "chartdrawing.h"
#include "lapfigures.h"
#include "maincontrols.h"
#include "modglobal.h"

namespace korlan::toolkit {
class Surface;
}

namespace korlan {

// The strategy window's chart drawing, in the window's order: spreads the on / off labels over
// their phases, draws the chart afresh on the window's surface, gives the sliders their range
// from the lap length and shows the result figures of the lap `car` drove (which stores
// MotorTime). Returns the figures shown.
LapFigureValues PaintGraph(ModGlobal& state, toolkit::Surface& surface,
                           const MainControls& controls, const Car& car = Car{});

} // namespace korlan
