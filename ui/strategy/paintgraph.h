#pragma once

#include "car.h"
#include "maincontrols.h"
#include "modglobal.h"

namespace korlan::toolkit {
class Surface;
}

namespace korlan {

// The chart's distance scale: 1.8 twips a metre, the lap starting at x = 500 twips. A lap that
// would run past the sliders' right edge at that scale gets a smaller one, ending there.
inline constexpr double ChartTwipsPerMetre = 1.8;
inline constexpr double ChartRight = 6615.0;
double ChartTwipsPerMetreFor(double lapLength);

// Draws the strategy chart afresh on the window's surface: engine-on boxes, height, gradient and
// speed curves, scale ticks, axis and the three strategy markers. Also spreads the on / off
// labels over their phases, gives the sliders their range from the lap length and shows the
// result figures of the lap `car` drove (which stores MotorTime).
void PaintGraph(ModGlobal& state, toolkit::Surface& surface, const MainControls& controls,
                const Car& car = Car{});

} // namespace korlan
