/*
 * Draws the strategy chart in twips on the window's surface and updates the controls that depend
 * on it. A DistanceAxis maps metres along the lap to x, starting at 500. Each curve is traced by
 * summing SegLength over points 2 to PointCount, so every curve shares the same x positions.
 * PaintGraph clears the surface and fills the engine-on boxes first, so the curves and markers are
 * drawn over them. It then places the phase labels, draws the curves, axis and markers, sets the
 * slider ranges from the summed lap length and refreshes the figure captions.
 */
#include "paintgraph.h"

#include "classiclook.h"
#include "label.h"
#include "lapfigures.h"
#include "slider.h"
#include "strategycolours.h"
#include "surface.h"
#include "tracktables.h"

#include <QColor>
#include <QString>

#include <array>
#include <utility>

namespace korlan {

namespace {

// The distance axis, in twips: the start line at x = 500, 1.8 twips per metre along the lap
// unless the lap is too long for that.
struct DistanceAxis {
    double twipsPerMetre = ChartTwipsPerMetre;

    // For example, 1000 m at 1.8 twips a metre lands at x = 500 + 1800 = 2300.
    [[nodiscard]] double operator()(double distance) const {
        return 500.0 + twipsPerMetre * distance;
    }
    [[nodiscard]] double width(double metres) const { return twipsPerMetre * metres; }
};

float F(double twips) {
    return static_cast<float>(twips);
}

const QColor Black(0, 0, 0);
const QColor GradientRed(255, 0, 0);
const QColor SpeedTeal(0, 150, 150);
const QColor Deactivation1Green = MarkerColour(0);
const QColor Activation2Purple = MarkerColour(1);
const QColor Deactivation2Blue = MarkerColour(2);

// The four labels tile the lap: on from the start to Deactivation1, off up to Activation2, on up
// to Deactivation2, and off from there to the slider maximum rather than to the lap length.
void PlacePhaseLabels(const ModGlobal& state, const MainControls& c, DistanceAxis X) {
    const double d1 = state.Deactivation1;
    const double a2 = state.Activation2;
    const double d2 = state.Deactivation2;
    const double maximum = c.hscrDeactivation2->max();
    c.lblOn1->setLeft(500.0F);
    c.lblOn1->setWidth(F(X.width(d1)));
    c.lbloff1->setLeft(F(X(d1)));
    c.lbloff1->setWidth(F(X.width(a2 - d1)));
    c.lblOn2->setLeft(F(X(a2)));
    c.lblOn2->setWidth(F(X.width(d2 - a2)));
    c.lbloff2->setLeft(F(X(d2)));
    c.lbloff2->setWidth(F(X.width(maximum - d2)));
}

// Returns the lap length as the running distance sums it.
double DrawCurves(const ModGlobal& state, toolkit::Surface& surface, DistanceAxis X) {
    // Column 3 of the Circuit table gives the height of each point.
    const auto height = [&state](int point) { return state.Circuit(point, 3); };

    surface.setPenColour(Black);
    surface.setPenWidth(2);
    surface.setCurrentX(500.0F);
    // This start height uses the same mapping as the loop below: 100 + (45 - h) * 50 equals 2350 -
    // 50h. A height of 10 therefore sits at y = 1850.
    surface.setCurrentY(F(100 + (45 - height(1)) * 50));
    double running = 0.0;
    // Point 1 is the start line at x = 500, so the sum begins with the segment that ends at point
    // 2.
    for (int i = 2; i <= PointCount; ++i) {
        running = running + state.SegLength(i);
        surface.lineTo(F(X(running)), F(2350 - 50 * height(i)));
    }

    surface.setPenColour(Black);
    surface.setPenWidth(2);
    surface.setCurrentX(500.0F);
    surface.setCurrentY(2100.0F);
    // This horizontal line at y = 2100 marks a zero gradient for the red curve, where y = 2100 -
    // 15000 * gradient. A gradient of 0.02 plots at y = 1800.
    surface.lineTo(F(X(running)), 2100.0F);

    surface.setCurrentX(500.0F);
    surface.setCurrentY(F(100 + (50 - height(1)) * 50));
    running = 0.0;
    surface.setPenColour(GradientRed);
    for (int i = 2; i <= PointCount; ++i) {
        running = running + state.SegLength(i);
        surface.lineTo(F(X(running)), F(2100 - 15000 * state.Gradient(i)));
    }

    surface.setPenColour(Black);
    // These are short scale ticks just left of the axis, running from x 500 to 400.
    for (const float y : {1850.0F, 1350.0F, 850.0F}) {
        surface.line(500.0F, y, 400.0F, y);
    }
    surface.setPenColour(SpeedTeal);
    for (const float y : {1810.0F, 1510.0F, 1210.0F}) {
        surface.line(500.0F, y, 400.0F, y);
    }

    surface.setCurrentX(500.0F);
    // Speed maps to y = 100 + (67 - v) * 30, so 67 plots at 100 and 50 at 610.
    surface.setCurrentY(F(100 + (67 - state.PointSpeed(1)) * 30));
    running = 0.0;
    surface.setPenColour(SpeedTeal);
    for (int i = 2; i <= PointCount; ++i) {
        running = running + state.SegLength(i);
        surface.lineTo(F(X(running)), F(100 + (67 - state.PointSpeed(i)) * 30));
    }
    // This sum can differ from LapLength, which set the scale; SetSliderRanges uses this one.
    return running;
}

void DrawAxisAndMarkers(const ModGlobal& state, toolkit::Surface& surface, DistanceAxis X) {
    surface.setPenColour(Black);
    surface.setCurrentX(500.0F);
    surface.setCurrentY(1000.0F);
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
        // Reusing currentX keeps each marker line vertical over the same 1000 to 3000 span as the
        // axis.
        surface.lineTo(surface.currentX(), 3000.0F);
    }
}

void SetSliderRanges(double lapLength, const MainControls& c) {
    // The circuit loader only accepts laps whose range fits the sliders.
    const Expected<SliderRange> range = SliderRangeFor(lapLength);
    // When no range fits, the sliders keep whatever range they already had.
    if (!range) {
        return;
    }
    // All three sliders share one range, so every marker can reach any point on the lap.
    for (toolkit::Slider* slider : {c.hscrDeactivation1, c.hscrActivation2, c.hscrDeactivation2}) {
        slider->setMax(range.value().maximum);
        slider->setLargeChange(range.value().largeChange);
        slider->setSmallChange(range.value().smallChange);
    }
}

void ShowFigures(ModGlobal& state, const MainControls& c, const Car& car) {
    const LapFigureValues figures = LapFigures(state, car);
    c.lblASpeed->setCaption(QString::fromStdString(AverageSpeedCaption(figures.averageSpeedKmh)));
    c.Label18fuel->setCaption(QString::fromStdString(FuelCaption(figures.fuel)));
    c.Label18time->setCaption(QString::fromStdString(MotorTimeCaption(figures.motorTime)));
    c.Label18->setCaption(QString::fromStdString(TotalKmsCaption(figures.totalKms)));
}

} // namespace

// A lap fits at 1.8 twips a metre while 500 + 1.8 * L <= 6615, that is up to 3397.2 m. A 5000 m
// lap instead gets 6115 / 5000 = 1.223. A zero length passes the first test, so there is no
// division by zero.
double ChartTwipsPerMetreFor(double lapLength) {
    if (500.0 + ChartTwipsPerMetre * lapLength <= ChartRight) {
        return ChartTwipsPerMetre;
    }
    return (ChartRight - 500.0) / lapLength;
}

void PaintGraph(ModGlobal& state, toolkit::Surface& surface, const MainControls& controls,
                const Car& car) {
    surface.clear();
    const DistanceAxis X{ChartTwipsPerMetreFor(LapLength(state))};

    // The engine-on boxes, in whatever pen width the window has at this moment.
    surface.setPenColour(toolkit::Light3DColour());
    surface.setFillColour(toolkit::Light3DColour());
    const double d1 = state.Deactivation1;
    const double a2 = state.Activation2;
    const double d2 = state.Deactivation2;
    // Both boxes span y 1000 to 3000, the same height as the axis and markers.
    surface.rectangle(500.0F, 1000.0F, F(X(d1)), 3000.0F);
    surface.rectangle(F(X(a2)), 1000.0F, F(X(d2)), 3000.0F);

    PlacePhaseLabels(state, controls, X);
    const double lapLength = DrawCurves(state, surface, X);
    DrawAxisAndMarkers(state, surface, X);
    // The range comes from the length the curves just summed.
    SetSliderRanges(lapLength, controls);
    ShowFigures(state, controls, car);
}

} // namespace korlan
