/*
 * Draws the strategy chart on a Surface in twips. It fills light boxes for the two engine-on
 * spans, then draws the height, gradient and speed curves over the lap, the scale ticks, the
 * vertical axis and the three marker lines. Height and gradient are placed vertically by
 * ChartScales fitted to the circuit's extent, and distance is placed by its twipsPerMetre. Circuit
 * points are indexed from 1 to PointCount. Each curve starts at point 1 at x = 500 and adds
 * SegLength(i) for each later point, so the running sum it reaches is the lap length DrawChart
 * returns. The plot runs from y = 1000 to 3000.
 */
#include "chartdrawing.h"

#include "classiclook.h"
#include "strategycolours.h"
#include "surface.h"
#include "tracktables.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <utility>

namespace korlan {

namespace {

// The Surface takes floats, so twip values are only narrowed here, never rounded.
float F(double twips) {
    return static_cast<float>(twips);
}

const QColor Black(0, 0, 0);
const QColor GradientRed(255, 0, 0);
const QColor SpeedTeal(0, 150, 150);
const QColor Deactivation1Green = MarkerColour(0);
const QColor Activation2Purple = MarkerColour(1);
const QColor Deactivation2Blue = MarkerColour(2);

// Returns the lap length as the running distance sums it.
double DrawCurves(const ModGlobal& state, toolkit::Surface& surface, const ChartScales& scales) {
    // The height of point `point` is column 3 of its row in the circuit table.
    const auto height = [&state](int point) { return state.Circuit(point, 3); };
    const auto X = [&scales](double distance) { return scales.x(distance); };

    surface.setPenColour(Black);
    surface.setPenWidth(2);
    surface.setCurrentX(500.0F);
    // The pen is placed at point 1, and each later point is joined by lineTo, which gives one
    // connected curve.
    surface.setCurrentY(F(scales.heightStartY(height(1))));
    double running = 0.0;
    // SegLength(i) is added before point i is drawn, so each point's x is the distance covered
    // from point 1 up to that point.
    for (int i = 2; i <= PointCount; ++i) {
        running = running + state.SegLength(i);
        surface.lineTo(F(X(running)), F(scales.heightY(height(i))));
    }

    const float zeroY = F(scales.gradientZeroY);
    surface.setPenColour(Black);
    surface.setPenWidth(2);
    surface.setCurrentX(500.0F);
    surface.setCurrentY(zeroY);
    // The zero-gradient line runs across the whole lap, ending where the height curve ended.
    surface.lineTo(F(X(running)), zeroY);

    surface.setCurrentX(500.0F);
    surface.setCurrentY(F(scales.gradientStartY(height(1))));
    // The distance is summed again from 0, so this curve lines up with the height curve point for
    // point.
    running = 0.0;
    surface.setPenColour(GradientRed);
    for (int i = 2; i <= PointCount; ++i) {
        running = running + state.SegLength(i);
        surface.lineTo(F(X(running)), F(scales.gradientY(state.Gradient(i))));
    }

    // Top down, as the default frame's ticks at 10, 20 and 30 m have always been drawn.
    surface.setPenColour(Black);
    for (const double tick : scales.heightTicks) {
        const float y = F(scales.heightY(tick));
        surface.line(500.0F, y, 400.0F, y);
    }
    surface.setPenColour(SpeedTeal);
    // Fixed ticks for the speed curve's own scale: with y = 100 + (67 − v) × 30, the values 1810,
    // 1510 and 1210 correspond to speeds 10, 20 and 30.
    for (const float y : {1810.0F, 1510.0F, 1210.0F}) {
        surface.line(500.0F, y, 400.0F, y);
    }

    surface.setCurrentX(500.0F);
    // Speed uses a fixed scale rather than ChartScales: 30 twips per unit, with speed 67 at y =
    // 100. For example, a speed of 37 gives y = 100 + 30 × 30 = 1000, the top of the plot.
    surface.setCurrentY(F(100 + (67 - state.PointSpeed(1)) * 30));
    running = 0.0;
    surface.setPenColour(SpeedTeal);
    for (int i = 2; i <= PointCount; ++i) {
        running = running + state.SegLength(i);
        surface.lineTo(F(X(running)), F(100 + (67 - state.PointSpeed(i)) * 30));
    }
    // This is the distance summed by the last curve; all three curves add the same lengths.
    return running;
}

void DrawAxisAndMarkers(const ModGlobal& state, toolkit::Surface& surface, ChartAxis X) {
    surface.setPenColour(Black);
    surface.setCurrentX(500.0F);
    surface.setCurrentY(1000.0F);
    // The vertical axis at the start line, x = 500, spanning the plot's full height.
    surface.lineTo(500.0F, 3000.0F);

    const std::array<std::pair<double, QColor>, 3> markers{{
        {state.Deactivation1, Deactivation1Green},
        {state.Activation2, Activation2Purple},
        {state.Deactivation2, Deactivation2Blue},
    }};
    for (const auto& [distance, colour] : markers) {
        surface.setPenColour(colour);
        surface.setCurrentX(F(X(distance)));
        surface.setCurrentY(1000.0F);
        // Drawing to the current x gives a vertical line at the marker's distance.
        surface.lineTo(surface.currentX(), 3000.0F);
    }
}

} // namespace

double ChartTwipsPerMetreFor(double lapLength) {
    // Only the lap length affects the distance scale, so the other extent fields keep their
    // defaults.
    return ChartScalesFor(CircuitExtent{.lapLength = lapLength}).twipsPerMetre;
}

CircuitExtent CircuitExtentOf(const ModGlobal& state) {
    // Point 1's height seeds the lowest, highest and first heights. steepestDown and steepestUp
    // start from CircuitExtent's own defaults, which the loop can only widen.
    CircuitExtent extent{.lapLength = LapLength(state),
                         .lowest = state.Circuit(1, 3),
                         .highest = state.Circuit(1, 3),
                         .firstHeight = state.Circuit(1, 3)};
    for (int i = 2; i <= PointCount; ++i) {
        extent.lowest = std::min(extent.lowest, state.Circuit(i, 3));
        extent.highest = std::max(extent.highest, state.Circuit(i, 3));
        // Gradients are taken from point 2 on, the same points the gradient curve plots.
        extent.steepestDown = std::min(extent.steepestDown, state.Gradient(i));
        extent.steepestUp = std::max(extent.steepestUp, state.Gradient(i));
    }
    return extent;
}

ChartScales ChartScalesOf(const ModGlobal& state) {
    return ChartScalesFor(CircuitExtentOf(state));
}

ChartAxis ChartAxisOf(const ModGlobal& state) {
    // The full scales are built here only to take their distance factor.
    return ChartAxis{ChartScalesOf(state).twipsPerMetre};
}

double DrawChart(const ModGlobal& state, toolkit::Surface& surface) {
    // Clearing first makes each call redraw the whole chart instead of adding to what is there.
    surface.clear();
    const ChartScales scales = ChartScalesOf(state);
    const ChartAxis X{scales.twipsPerMetre};

    // The engine-on boxes, in whatever pen width the window has at this moment.
    surface.setPenColour(toolkit::Light3DColour());
    surface.setFillColour(toolkit::Light3DColour());
    const double d1 = state.Deactivation1;
    const double a2 = state.Activation2;
    const double d2 = state.Deactivation2;
    surface.rectangle(500.0F, 1000.0F, F(X(d1)), 3000.0F);
    surface.rectangle(F(X(a2)), 1000.0F, F(X(d2)), 3000.0F);

    // The curves come before the axis and markers, so the marker lines are drawn over the curves.
    const double lapLength = DrawCurves(state, surface, scales);
    DrawAxisAndMarkers(state, surface, X);
    return lapLength;
}

} // namespace korlan
