#pragma once

#include "chartscales.h"
#include "modglobal.h"

namespace korlan::toolkit {
class Surface;
}

namespace korlan {

// The chart's distance scale: 1.8 twips a metre, the lap starting at x = 500 twips. A lap that
// would run past the sliders' right edge at that scale, or fill little of the plot, is stretched
// or squeezed to end there.
inline constexpr double ChartTwipsPerMetre = 1.8;
double ChartTwipsPerMetreFor(double lapLength);

// The extent of the circuit in `state` and the chart's scales for it.
CircuitExtent CircuitExtentOf(const ModGlobal& state);
ChartScales ChartScalesOf(const ModGlobal& state);

// The chart's distance axis, in twips: the start line at x = 500.
struct ChartAxis {
    double twipsPerMetre = ChartTwipsPerMetre;

    [[nodiscard]] double operator()(double distance) const {
        return 500.0 + twipsPerMetre * distance;
    }
    [[nodiscard]] double width(double metres) const { return twipsPerMetre * metres; }
};

// The distance axis of the lap in `state`.
ChartAxis ChartAxisOf(const ModGlobal& state);

// Draws the strategy chart afresh on `surface`: engine-on boxes (in the pen width the surface
// has), height, gradient and speed curves, scale ticks, axis and the three strategy markers.
// Returns the lap length as the running distance sums it.
double DrawChart(const ModGlobal& state, toolkit::Surface& surface);

} // namespace korlan
