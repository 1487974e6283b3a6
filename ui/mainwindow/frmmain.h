#pragma once

#include "car.h"
#include "expected.h"
#include "form.h"
#include "frmintro.h"
#include "frmsimulation.h"
#include "lapfigures.h"
#include "lapjudgement.h"
#include "maincontrols.h"
#include "modglobal.h"
#include "plancircuit.h"
#include "planfile.h"
#include "presentlap.h"
#include "strategy.h"
#include "strategyorder.h"
#include "windowwork.h"
#include "workrecovery.h"

#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korlan {

// The strategy window: its load event runs the whole start-up (introduction, "First Lap",
// circuit, first chart); its sliders re-simulate the lap and redraw. Unloading it ends the
// program. The File menu, a dropped file or the command line open another circuit.
class FrmMain : public toolkit::Form {
    Q_OBJECT
public:
    // Headless: for a window that is never shown, the load event goes straight to the circuit
    // and leaves the user's list of recent circuits alone.
    enum class Start { Interactive, Headless };

    // Starts with `startCircuit`, or with the default circuit when it is empty.
    FrmMain(ModGlobal& state, std::filesystem::path defaultCircuit,
            std::filesystem::path startCircuit = {}, Start start = Start::Interactive);

    // Reads the circuit file at `path`. Accepted, it replaces the circuit and its tables and
    // puts the window in the state of a fresh start with it ("First Lap" as the user left it);
    // refused, nothing changes and a message names the file and the problem. Only while loaded.
    // A plan file (.korlan) is opened as openPlan opens it.
    bool openCircuit(const QString& path);
    bool openDefaultCircuit();
    // The default circuit and the default car from a fresh start, holding no plan file.
    void newPlan();
    // Reads the plan file at `path`. Accepted, its circuit, car, strategy, kind of lap and race
    // replace the window's and the window shows the plan's lap, captioned with the plan's name;
    // refused, nothing changes and a message names the file and the part. Only while loaded.
    bool openPlan(const QString& path);
    // The window's work as a plan: its circuit file's name and content, car, strategy, "First
    // Lap" and race, named `name`.
    [[nodiscard]] Plan plan(const std::string& name) const;
    // Writes plan() under the present plan's name (the file's base name for a new plan) to
    // `path`, atomically; the window's plan is then that file. The problem in one line.
    std::optional<QString> savePlan(const QString& path);
    // With a plan's work unsaved, asks Save / Discard / Cancel: false for Cancel or a failed save.
    bool queryUnload() override;
    // The plan file opened or saved last; empty while the window holds none.
    [[nodiscard]] const QString& planPath() const { return plan_->path; }
    // The race the window's plan is made for; the searches start from it.
    [[nodiscard]] const RaceSettings& race() const { return race_; }
    void setRace(const RaceSettings& race);

    // Every change of the work (strategy, "First Lap", car, circuit, plan, race) is a step here:
    // Edit -> Undo brings back the window exactly as it was before it.
    [[nodiscard]] QUndoStack& history() { return history_; }
    // The work as it stands, as undo and recovery bring it back.
    [[nodiscard]] WindowWork work() const;
    // Brings the window back to `work` (while loaded): the same figures and the same picture as
    // when it was taken.
    void restoreWork(const WindowWork& work);
    // The work as a recovery file keeps it, and the window brought back to such work as it stood
    // in another run of the program (its plan unsaved); the problem is shown when its circuit
    // cannot be opened. Only while loaded.
    [[nodiscard]] RecoveredWork recoverableWork() const;
    bool restoreRecovered(const RecoveredWork& recovered);
    // Shows the Import Track dialog over the window, with `trackFile` read when given; the
    // circuit it saves is then opened as openCircuit does.
    void importTrack(const QString& trackFile);

    [[nodiscard]] const std::filesystem::path& circuitPath() const { return circuitPath_; }
    [[nodiscard]] bool isDefaultCircuit() const;

    // Why start-up was abandoned; the window then unloads itself before it is ever shown.
    [[nodiscard]] const std::optional<Error>& startupError() const { return startupError_; }

    [[nodiscard]] const MainControls& controls() const { return controls_; }
    [[nodiscard]] ModGlobal& state() const { return state_; }

    // The car every lap of the window is driven with; the default car until the user sets one.
    [[nodiscard]] const Car& car() const { return car_; }
    // A different car drives the present strategy's lap again, with the "First Lap" box as it
    // stands, and redraws the chart; the sliders stay where they are.
    void setCar(const Car& car);

    // The zoom of every window of the program, in per cent (100 = as defined): applied at once
    // to the open ones, and to the others when they open.
    void setZoomPercent(int percent);
    [[nodiscard]] int zoomPercent() const { return zoomPercent_; }

    // What the strategy events did, for checking a cascade: the change events in the order they
    // finished, the strategy each simulation ran with, and the chart drawings.
    struct Trace {
        QStringList events;
        std::vector<Strategy> simulatedStrategies;
        int drawings = 0;
    };
    [[nodiscard]] Trace& trace() { return trace_; }

    // What the last simulation ran with: the lap the chart and the figures show. None before
    // the first slider move on the circuit.
    using LapInputs = korlan::LapInputs;
    [[nodiscard]] const std::optional<LapInputs>& lastLap() const { return lastLap_; }
    // What that lap makes of the rules a real car keeps, and where it stops; none before the
    // first simulation on the circuit. The note beside the chart says it (while loaded).
    [[nodiscard]] const std::optional<LapJudgement>& lapJudgement() const { return lapJudgement_; }
    [[nodiscard]] toolkit::Label* lapNote() const { return lblLapNote_; }

    // The lap the window shows now, as its menus, exports and dialogs are handed it. While
    // loaded only.
    [[nodiscard]] PresentLap presentLap() const;
    // Moves the window to `strategy` with the "First Lap" box at `firstLapBox`, through the
    // sliders' change events, as the user would: the window simulates the lap once.
    void applyStrategy(const Strategy& strategy, int firstLapBox);

    // Shows the lap of `strategy` as a slider's change event does, without the cascade of
    // events: the sliders and their captions take the strategy, "First Lap" the kind of lap,
    // and the lap is simulated from the state as it stands and drawn. While loaded only.
    void ShowLap(const Strategy& strategy, bool firstLap);

signals:
    // After a file was refused, with the message shown.
    void circuitRefused(const QString& message);
    // After every change of the work, its undo and redo, and after the plan was saved.
    void workChanged();

protected:
    void createControls(toolkit::FormWindow& window) override;
    void loadEvent() override;
    void controlsDestroyed() override {
        controls_ = {};
        lblLapNote_ = nullptr;
    }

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
    bool openCircuitFile(const std::filesystem::path& path, bool remember = true,
                         std::optional<PlanCircuitFile> planCopy = std::nullopt);
    // Makes the changes inside it one step of the history, named `text`, once the outermost ends.
    class ChangeScope;
    void noteChange(const QString& text);
    void forgetHistory();
    void forgetPlan();
    void FreshStart();
    void ShowCircuitName();
    void ShowPlanCaption();
    [[nodiscard]] bool planUnsaved() const;
    void closeWindow();
    void ShowMessage(const QString& text, bool problem);
    [[nodiscard]] std::optional<QString> saveChart(const QString& path, int scale);

    ModGlobal& state_;
    std::filesystem::path defaultCircuit_;
    std::filesystem::path circuitPath_;
    Start start_;
    Car car_;
    int lapLimit_ = 0; // the circuit's, the range the chart gives the sliders
    LapFigureValues figures_;
    std::optional<LapInputs> lastLap_;
    std::optional<LapJudgement> lapJudgement_;
    toolkit::Label* lblLapNote_ = nullptr;
    FrmIntro frmIntro_;
    FrmSimulation frmSimulation_;
    MainControls controls_;
    std::optional<Error> startupError_;
    std::shared_ptr<const OpenedCircuit> circuit_;
    std::shared_ptr<PlanHolding> plan_ = std::make_shared<PlanHolding>();
    RaceSettings race_; // the race of the window's plan
    Trace trace_;
    int zoomPercent_ = 100;
    QUndoStack history_;
    WindowWork recorded_; // the work as the last step of the history left it
    int changeDepth_ = 0;
    bool restoring_ = false;
};

} // namespace korlan
