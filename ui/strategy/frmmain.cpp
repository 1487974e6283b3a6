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

#include <cstdint>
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
    frmIntro_.showModal();
    controls_.chkFirstLap->setValue(1);
    if (std::optional<Error> problem = LoadCircuit(circuitPath_, state_)) {
        startupError_ = std::move(problem);
        unload();
        return;
    }
    PaintGraph();
}

void FrmMain::PaintGraph() {
    ++trace_.drawings;
    korlan::PaintGraph(state_, surface(), controls_);
}

void FrmMain::Calculate() {
    trace_.simulatedStrategies.push_back(
        {state_.Deactivation1, state_.Activation2, state_.Deactivation2});
    SimulateLap(state_, controls_.chkFirstLap->value(), controls_.hscrDeactivation2->max());
    PaintGraph();
}

void FrmMain::cmdSimulate_Click() {
    frmSimulation_.showModal();
}

// Each change event keeps Deactivation1 <= Activation2 <= Deactivation2 by pushing the other
// distances; setting a pushed slider runs its own change event inside this one.

void FrmMain::hscrDeactivation1_Change() {
    ModGlobal& s = state_;
    const MainControls& c = controls_;
    s.Deactivation1 = static_cast<std::int16_t>(c.hscrDeactivation1->value());
    if (s.Deactivation1 > s.Activation2) {
        s.Activation2 = s.Deactivation1;
        c.hscrActivation2->setValue(s.Deactivation1);
    }
    if (s.Deactivation1 > s.Deactivation2) {
        s.Deactivation2 = s.Deactivation1;
        c.hscrDeactivation2->setValue(s.Deactivation1);
    }
    finishChange(c.lblDeactivation1km, s.Deactivation1, "hscrDeactivation1");
}

void FrmMain::hscrActivation2_Change() {
    ModGlobal& s = state_;
    const MainControls& c = controls_;
    s.Activation2 = static_cast<std::int16_t>(c.hscrActivation2->value());
    if (s.Activation2 < s.Deactivation1) {
        s.Deactivation1 = s.Activation2;
        c.hscrDeactivation1->setValue(s.Activation2);
    }
    if (s.Activation2 > s.Deactivation2) {
        s.Deactivation2 = s.Activation2;
        c.hscrDeactivation2->setValue(s.Activation2);
    }
    finishChange(c.lblActivation2km, s.Activation2, "hscrActivation2");
}

void FrmMain::hscrDeactivation2_Change() {
    ModGlobal& s = state_;
    const MainControls& c = controls_;
    s.Deactivation2 = static_cast<std::int16_t>(c.hscrDeactivation2->value());
    if (s.Deactivation2 < s.Activation2) {
        s.Activation2 = s.Deactivation2;
        c.hscrActivation2->setValue(s.Deactivation2);
    }
    if (s.Deactivation2 < s.Deactivation1) {
        s.Deactivation1 = s.Deactivation2;
        c.hscrDeactivation1->setValue(s.Deactivation2);
    }
    finishChange(c.lblDeactivation2km, s.Deactivation2, "hscrDeactivation2");
}

void FrmMain::finishChange(toolkit::Label* kilometres, int distance, const char* event) {
    kilometres->setCaption(QString::fromStdString(KilometreCaption(distance)));
    Calculate();
    PaintGraph();
    trace_.events.append(QLatin1String(event));
}

} // namespace korlan
