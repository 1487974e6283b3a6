#pragma once

#include <string>
#include <vector>

namespace korlan {

// The chart's plot: the rectangle every curve stays in, in twips. The engine-on boxes span its
// height; the lap runs from the axis at the left to the sliders' right edge at most.
inline constexpr double ChartPlotLeft = 500.0;
inline constexpr double ChartRight = 6615.0;
inline constexpr double ChartPlotTop = 1000.0;
inline constexpr double ChartPlotBottom = 3000.0;

// What of a circuit the chart's scales depend on.
struct CircuitExtent {
    double lapLength = 0.0;
    double lowest = 0.0;  // height of the lowest point, metres
    double highest = 0.0; // height of the highest point, metres
    double firstHeight = 0.0;
    double steepestDown = 0.0; // most negative gradient, rise over run (0 or below)
    double steepestUp = 0.0;   // most positive gradient (0 or above)
};

// The chart's scales, in twips. The default frame suits the default circuit: 1.8 twips a metre
// along the lap, 50 twips a metre of height and 15000 twips per unit of gradient. A circuit that
// does not fit it gets scales of its own in the dimension that does not fit.
struct ChartScales {
    double twipsPerMetre = 1.8;
    double heightZeroY = 2350.0;
    double twipsPerHeightMetre = 50.0;
    double gradientZeroY = 2100.0;
    double twipsPerGradient = 15000.0;
    // Whether the default height frame is kept: then the gradient curve starts 250 twips below
    // the height curve's start, as it always has; otherwise on its zero line.
    bool defaultHeightFrame = true;
    std::vector<double> heightTicks{10.0, 20.0, 30.0}; // metres

    [[nodiscard]] double x(double distance) const {
        return ChartPlotLeft + twipsPerMetre * distance;
    }
    [[nodiscard]] double heightY(double height) const {
        return heightZeroY - twipsPerHeightMetre * height;
    }
    [[nodiscard]] double gradientY(double gradient) const {
        return gradientZeroY - twipsPerGradient * gradient;
    }
    [[nodiscard]] double heightStartY(double firstHeight) const {
        return defaultHeightFrame ? 100 + (45 - firstHeight) * 50 : heightY(firstHeight);
    }
    [[nodiscard]] double gradientStartY(double firstHeight) const {
        return defaultHeightFrame ? 100 + (50 - firstHeight) * 50 : gradientZeroY;
    }
};

// The scales for a circuit: the default frame wherever the circuit fits it, else scales that
// spread the height curve over the plot with ticks at round heights, keep the gradient curve
// inside it, and run the lap across the plot's width.
ChartScales ChartScalesFor(const CircuitExtent& circuit);

// The legend of the height curve: the default frame's words, or with fitted scales the heights
// of the lowest and highest tick, which the ticks then stand between at even steps.
std::string HeightLegend(const ChartScales& scales);

// The round step (1, 2 or 5 times a power of ten) nearest above `span / wanted`.
double RoundStep(double span, int wanted);

} // namespace korlan
