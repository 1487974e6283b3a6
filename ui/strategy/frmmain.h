#pragma once

#include "expected.h"
#include "form.h"
#include "frmintro.h"
#include "frmsimulation.h"
#include "maincontrols.h"
#include "modglobal.h"
#include "strategy.h"
#include "strategyorder.h"

#include <QStringList>

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

namespace korlan {

// The strategy window: its load event runs the whole start-up (introduction, "First Lap",
// circuit, first chart); its sliders re-simulate the lap and redraw. Unloading it ends the
// program.
class FrmMain : public toolkit::Form {
    Q_OBJECT
public:
    FrmMain(ModGlobal& state, std::filesystem::path circuitPath);

    // Why start-up was abandoned; the window then unloads itself before it is ever shown.
    [[nodiscard]] const std::optional<Error>& startupError() const { return startupError_; }

    [[nodiscard]] const MainControls& controls() const { return controls_; }

    // What the strategy events did, for checking a cascade: the change events in the order they
    // finished, the strategy each simulation ran with, and the chart drawings.
    struct Trace {
        QStringList events;
        std::vector<Strategy> simulatedStrategies;
        int drawings = 0;
    };
    [[nodiscard]] Trace& trace() { return trace_; }

protected:
    void createControls(toolkit::FormWindow& window) override;
    void loadEvent() override;
    void controlsDestroyed() override { controls_ = {}; }

private:
    void PaintGraph();
    void Calculate();
    void cmdSimulate_Click();
    void hscrDeactivation1_Change();
    void hscrActivation2_Change();
    void hscrDeactivation2_Change();
    // Sets a pushed slider, which runs that slider's change event.
    [[nodiscard]] PushSlider pushSlider() const;
    void finishChange(toolkit::Label* kilometres, int distance, const char* event);

    ModGlobal& state_;
    std::filesystem::path circuitPath_;
    FrmIntro frmIntro_;
    FrmSimulation frmSimulation_;
    MainControls controls_;
    std::optional<Error> startupError_;
    Trace trace_;
};

} // namespace korlan
