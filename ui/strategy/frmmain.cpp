/*
 * The strategy window: it builds the controls, loads the circuit when it opens, and simulates and
 * redraws after each slider change. A slider's change event stores its value and pushes the other
 * sliders through pushSlider. finishChange then updates the kilometre caption, runs Calculate and
 * repaints. trace_ counts drawings and records the simulated strategies and the finished events in
 * order.
 */
#include "frmmain.h"

#include "button.h"
#include "checkbox.h"
#include "label.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "mainlayout.h"
#include "paintgraph.h"
#include "slider.h"
#include "strategymenu.h"
#include "tracktables.h"

#include <array>
#include <cstddef>
#include <utility>

namespace korlan {

FrmMain::FrmMain(ModGlobal& state, std::filesystem::path circuitPath)
    : Form(WithMenuBar(MainSettings())), state_(state), circuitPath_(std::move(circuitPath)),
      frmSimulation_(state) {}

void FrmMain::createControls(toolkit::FormWindow& window) {
    controls_ = CreateMainControls(window);
    AddStrategyMenu(window, state_, controls_);
    const MainControls& c = controls_;
    connect(c.cmdExit, &toolkit::Button::clicked, this, &FrmMain::unload);
    connect(c.cmdSimulate, &toolkit::Button::clicked, this, &FrmMain::cmdSimulate_Click);
    connect(c.hscrDeactivation1, &toolkit::Slider::change, this,
            &FrmMain::hscrDeactivation1_Change);
    connect(c.hscrActivation2, &toolkit::Slider::change, this, &FrmMain::hscrActivation2_Change);
    connect(c.hscrDeactivation2, &toolkit::Slider::change, this,
            &FrmMain::hscrDeactivation2_Change);
}

void FrmMain::loadEvent() {
    // The intro is shown modally first; the First Lap box is then ticked before the circuit loads.
    frmIntro_.showModal();
    controls_.chkFirstLap->setValue(1);
    // A load failure is kept in startupError_ and the window unloads before drawing anything.
    if (std::optional<Error> problem = LoadCircuit(circuitPath_, state_)) {
        startupError_ = std::move(problem);
        unload();
        return;
    }
    PaintGraph();
}

void FrmMain::PaintGraph() {
    // Every draw is counted, including those made by Calculate.
    ++trace_.drawings;
    korlan::PaintGraph(state_, surface(), controls_);
}

void FrmMain::Calculate() {
    // The strategy is recorded before simulating; the lap limit is the Deactivation2 slider's
    // maximum.
    trace_.simulatedStrategies.push_back(StrategyOf(state_));
    SimulateLap(state_, controls_.chkFirstLap->value(), controls_.hscrDeactivation2->max());
    PaintGraph();
}

void FrmMain::cmdSimulate_Click() {
    frmSimulation_.showModal();
}

// Each change event keeps Deactivation1 <= Activation2 <= Deactivation2 by pushing the other
// distances; setting a pushed slider runs its own change event inside this one.

void FrmMain::hscrDeactivation1_Change() {
    StoreAndPush(state_, StrategySlider::Deactivation1, controls_.hscrDeactivation1->value(),
                 pushSlider());
    finishChange(controls_.lblDeactivation1km, state_.Deactivation1, "hscrDeactivation1");
}

void FrmMain::hscrActivation2_Change() {
    StoreAndPush(state_, StrategySlider::Activation2, controls_.hscrActivation2->value(),
                 pushSlider());
    finishChange(controls_.lblActivation2km, state_.Activation2, "hscrActivation2");
}

void FrmMain::hscrDeactivation2_Change() {
    StoreAndPush(state_, StrategySlider::Deactivation2, controls_.hscrDeactivation2->value(),
                 pushSlider());
    finishChange(controls_.lblDeactivation2km, state_.Deactivation2, "hscrDeactivation2");
}

PushSlider FrmMain::pushSlider() const {
    // The enum's value indexes the sliders in the order Deactivation1, Activation2, Deactivation2;
    // at() throws on any other value.
    return [this](StrategySlider slider, int value) {
        const std::array<toolkit::Slider*, 3> sliders = {
            controls_.hscrDeactivation1, controls_.hscrActivation2, controls_.hscrDeactivation2};
        sliders.at(static_cast<std::size_t>(slider))->setValue(value);
    };
}

// Calculate already paints, so each change draws twice. A pushed slider's event finishes inside
// the outer one, so its name is appended to trace_.events before the name of the slider the user
// moved.
void FrmMain::finishChange(toolkit::Label* kilometres, int distance, const char* event) {
    kilometres->setCaption(QString::fromStdString(KilometreCaption(distance)));
    Calculate();
    PaintGraph();
    trace_.events.append(QLatin1String(event));
}

} // namespace korlan
