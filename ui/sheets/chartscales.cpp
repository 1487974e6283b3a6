/*
 * Chooses the chart's scales for a circuit: the distance scale, the height frame and the gradient
 * scale. It starts from the default frame and replaces only the parts the circuit does not fit.
 * The distance scale is stretched or squeezed to the plot's width. Heights are refitted between
 * FittedTop and FittedBottom with round tick steps. The gradient scale is reduced until the
 * steepest gradients stay inside. RoundStep supplies 1-2-5 steps for the ticks.
 */
#include "chartscales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace korlan {

namespace {

constexpr ChartScales DefaultFrame() {
    return ChartScales{};
}

// Where a fitted height curve or gradient curve may reach: the plot less a margin, so that the
// pen's width stays inside it.
constexpr double FittedTop = 1150.0;
constexpr double FittedBottom = 2850.0;

// A lap that uses less than this share of the plot's width is stretched across it.
constexpr double LeastWidthShare = 0.9;

bool InPlot(double y) {
    return y >= ChartPlotTop && y <= ChartPlotBottom;
}

// The standard scale is kept when the lap fills between 90 % and 100 % of the width; otherwise the
// lap is made to end exactly at ChartRight. A length of zero or less keeps the standard scale,
// which also avoids dividing by zero.
double TwipsPerMetreFor(double lapLength) {
    const double width = ChartRight - ChartPlotLeft;
    const double standard = DefaultFrame().twipsPerMetre;
    if (lapLength <= 0.0) {
        return standard;
    }
    const double used = standard * lapLength;
    if (used <= width && used >= LeastWidthShare * width) {
        return standard;
    }
    return width / lapLength;
}

// The curve's first y comes from gradientStartY of point 1's height, so it is checked as well.
bool HeightsFitDefault(const CircuitExtent& circuit) {
    const ChartScales frame = DefaultFrame();
    return InPlot(frame.heightY(circuit.lowest)) && InPlot(frame.heightY(circuit.highest)) &&
           InPlot(frame.gradientStartY(circuit.firstHeight));
}

bool GradientsFitDefault(const CircuitExtent& circuit) {
    const ChartScales frame = DefaultFrame();
    return InPlot(frame.gradientY(circuit.steepestDown)) &&
           InPlot(frame.gradientY(circuit.steepestUp));
}

void FitHeights(const CircuitExtent& circuit, ChartScales& scales) {
    // A level or nearly level circuit gets ticks half a metre apart.
    const double step = RoundStep(std::max(circuit.highest - circuit.lowest, 2.0), 4);
    const double low = std::floor(circuit.lowest / step) * step;
    double high = std::ceil(circuit.highest / step) * step;
    // A flat circuit on a step boundary, for example every height at 10 m, gives low equal to
    // high; one step keeps the divisor above zero.
    if (high - low < step) {
        high = low + step;
    }
    scales.twipsPerHeightMetre = (FittedBottom - FittedTop) / (high - low);
    scales.heightZeroY = FittedBottom + scales.twipsPerHeightMetre * low;
    scales.defaultHeightFrame = false;
    scales.heightTicks.clear();
    // lround absorbs floating-point error, so a quotient such as 3.9999 still gives four
    // intervals.
    const long count = std::lround((high - low) / step);
    for (long i = 0; i <= count; ++i) {
        scales.heightTicks.push_back(low + static_cast<double>(i) * step);
    }
}

void FitGradients(const CircuitExtent& circuit, ChartScales& scales) {
    double twips = scales.twipsPerGradient;
    if (circuit.steepestUp > 0.0) {
        // The scale can only shrink here, never grow: the room above the zero line is divided by
        // the steepest climb, and the room below it by the steepest descent.
        twips = std::min(twips, (scales.gradientZeroY - FittedTop) / circuit.steepestUp);
    }
    if (circuit.steepestDown < 0.0) {
        twips = std::min(twips, (FittedBottom - scales.gradientZeroY) / -circuit.steepestDown);
    }
    scales.twipsPerGradient = twips;
}

} // namespace

double RoundStep(double span, int wanted) {
    // A span of zero or less counts as 1e-9, and `wanted` below 1 counts as 1. The 1e-12 tolerance
    // keeps a rough value that equals a multiple exactly, such as 0.5, from being missed through
    // rounding.
    const double rough = std::max(span, 1e-9) / std::max(wanted, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= rough * (1.0 - 1e-12)) {
            return multiple * power;
        }
    }
    return 10.0 * power;
}

std::string HeightLegend(const ChartScales& scales) {
    std::string legend = "height of the road";
    // The default frame, or a frame with no ticks, keeps the plain legend.
    if (scales.defaultHeightFrame || scales.heightTicks.empty()) {
        return legend;
    }
    const auto metres = [](double value) {
        std::ostringstream text;
        // Default stream formatting is used, so 0.5 prints as "0.5" and 10 prints as "10".
        text << value;
        return text.str();
    };
    return legend + ", ticks " + metres(scales.heightTicks.front()) + " to " +
           metres(scales.heightTicks.back()) + " m";
}

ChartScales ChartScalesFor(const CircuitExtent& circuit) {
    ChartScales scales = DefaultFrame();
    scales.twipsPerMetre = TwipsPerMetreFor(circuit.lapLength);
    if (!HeightsFitDefault(circuit)) {
        FitHeights(circuit, scales);
    }
    if (!GradientsFitDefault(circuit)) {
        FitGradients(circuit, scales);
    }
    return scales;
}

} // namespace korlan
