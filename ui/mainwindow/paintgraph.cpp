/*
 * Redraws the strategy window's chart and updates the controls around it in one pass. The on and
 * off labels are laid out from the phase positions in the shared state, then the chart is drawn
 * and returns the lap length. That length sets the range of all three sliders, and the lap figures
 * are worked out once and written into four captions.
 */
#include "paintgraph.h"

#include "label.h"
#include "slider.h"
#include "surface.h"
#include "tracktables.h"

#include <QString>

namespace korlan {

namespace {

// Narrows a position or width in twips to the float that the labels take.
float F(double twips) {
    return static_cast<float>(twips);
}

// The phases reach to the sliders' range as it stands before this drawing gives them the lap's.
void PlacePhaseLabels(const ModGlobal& state, const MainControls& c, ChartAxis X) {
    // The four labels lie end to end: each starts at its phase's start on the axis and is as wide
    // as the axis width of that phase, so with d1 = 300 and a2 = 500 the first off label starts at
    // X(300) and is X.width(200) wide.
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

void SetSliderRanges(double lapLength, const MainControls& c) {
    // The circuit loader only accepts laps whose range fits the sliders.
    const Expected<SliderRange> range = SliderRangeFor(lapLength);
    // A lap length with no fitting range leaves all three sliders with the range they had.
    if (!range) {
        return;
    }
    for (toolkit::Slider* slider : {c.hscrDeactivation1, c.hscrActivation2, c.hscrDeactivation2}) {
        slider->setMax(range.value().maximum);
        slider->setLargeChange(range.value().largeChange);
        slider->setSmallChange(range.value().smallChange);
    }
}

LapFigureValues ShowFigures(ModGlobal& state, const MainControls& c, const Car& car) {
    const LapFigureValues figures = LapFigures(state, car);
    c.lblASpeed->setCaption(QString::fromStdString(AverageSpeedCaption(figures.averageSpeedKmh)));
    c.Label18fuel->setCaption(QString::fromStdString(FuelCaption(figures.fuel)));
    c.Label18time->setCaption(QString::fromStdString(MotorTimeCaption(figures.motorTime)));
    c.Label18->setCaption(QString::fromStdString(TotalKmsCaption(figures.totalKms)));
    return figures;
}

} // namespace

LapFigureValues PaintGraph(ModGlobal& state, toolkit::Surface& surface,
                           const MainControls& controls, const Car& car) {
    // The labels are placed before drawing and the sliders are set after it, because their range
    // comes from the lap length that the drawing returns.
    PlacePhaseLabels(state, controls, ChartAxisOf(state));
    controls.Label4->setCaption(QString::fromStdString(HeightLegend(ChartScalesOf(state))));
    const double lapLength = DrawChart(state, surface);
    SetSliderRanges(lapLength, controls);
    return ShowFigures(state, controls, car);
}

} // namespace korlan
