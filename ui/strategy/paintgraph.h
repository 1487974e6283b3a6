#pragma once

#include "car.h"
#include "maincontrols.h"
#include "modglobal.h"

namespace korlan::toolkit {
class Surface;
}

namespace korlan {

// Draws the strategy chart afresh on the window's surface: engine-on boxes, height, gradient and
// speed curves, scale ticks, axis and the three strategy markers. Also spreads the on / off
// labels over their phases, gives the sliders their range from the lap length and shows the
// result figures of the lap `car` drove (which stores MotorTime).
void PaintGraph(ModGlobal& state, toolkit::Surface& surface, const MainControls& controls,
                const Car& car = Car{});

} // namespace korlan
