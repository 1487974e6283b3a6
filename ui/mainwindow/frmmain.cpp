/*
 * The strategy window loads a circuit, or a plan file with its circuit, into the shared ModGlobal
 * state, and turns the three sliders' change events into store, push, simulate and draw. It hands
 * its present lap to the menus, exports and search dialogs. Each action that changes the work
 * opens a ChangeScope; when the outermost one closes, noteChange compares a WindowWork snapshot
 * with the last recorded one and pushes an undo step. Restoring a step rebuilds the window from
 * the circuit's tables as read, then replays the lap. An opened or saved plan is kept beside the
 * work, and the title's asterisk and the close prompt compare the window against it.
 */
#include "frmmain.h"

#include "applystrategy.h"
#include "button.h"
#include "chartexport.h"
#include "checkbox.h"
#include "circuitdrop.h"
#include "circuitname.h"
#include "editmenu.h"
#include "exportactions.h"
#include "filemenu.h"
#include "formwindow.h"
#include "helpmenu.h"
#include "importtrackdialog.h"
#include "label.h"
#include "lapfigures.h"
#include "lapnote.h"
#include "lapsimulation.h"
#include "loggedoverlay.h"
#include "mainlayout.h"
#include "paintgraph.h"
#include "recentcircuits.h"
#include "slider.h"
#include "strategymenu.h"
#include "tracktables.h"
#include "viewmenu.h"
#include "workstep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <utility>

namespace korlan {

namespace {

// Goes through the file system's byte encoding, the reverse of ToQt, so a path survives the round
// trip between Qt and std::filesystem.
std::filesystem::path FromQt(const QString& path) {
    return {QFile::encodeName(path).toStdString()};
}

// The smallest pixel size the chart title shrinks to; a title still too long at this size is drawn
// at it anyway.
constexpr int MinimumTitlePixels = 11;
constexpr int TitleOverhang = 8; // pixels

QString ToQt(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The lap length the introduction names: none for the default circuit, whose text stays as it
// is, nor for a circuit that cannot be read (the start-up reports that). Only a regular file is
// read twice: a pipe gives its lines once.
std::optional<int> RoundMetresOf(const std::filesystem::path& circuit, bool isDefault) {
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    std::error_code error;
    if (isDefault || !std::filesystem::is_regular_file(circuit, error)) {
        return std::nullopt;
    }
    // A separate state, so reading the length leaves the window's own state untouched.
    auto peek = std::make_unique<ModGlobal>();
    if (LoadCircuit(circuit, *peek)) {
        return std::nullopt;
    }
    // Rounded to the nearest metre, halves away from zero: a lap of 1234.5 m is named as 1235.
    return static_cast<int>(std::lround(LapLength(*peek)));
}

} // namespace

// The changes made inside one of these are one step of the history, named as the outermost says.
class FrmMain::ChangeScope {
public:
    // Only the depth counts while scopes nest: an inner scope's text is dropped. Apply Strategy
    // opens its scope and each slider event inside it opens "Move Slider", yet the whole is one
    // step named "Apply Strategy".
    ChangeScope(FrmMain& window, QString text) : window_(window), text_(std::move(text)) {
        ++window_.changeDepth_;
    }
    ~ChangeScope() {
        if (--window_.changeDepth_ == 0) {
            window_.noteChange(text_);
        }
    }
    // A copy would decrement the depth twice and note a change too early.
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    ChangeScope(ChangeScope&&) = delete;
    ChangeScope& operator=(ChangeScope&&) = delete;

private:
    FrmMain& window_;
    QString text_;
};

// An empty start path falls back to the default circuit; the simulation form is built over the
// same state.
FrmMain::FrmMain(ModGlobal& state, std::filesystem::path defaultCircuit,
                 std::filesystem::path startCircuit, Start start)
    : Form(WithMenuBar(MainSettings())), state_(state), defaultCircuit_(std::move(defaultCircuit)),
      circuitPath_(startCircuit.empty() ? defaultCircuit_ : std::move(startCircuit)), start_(start),
      frmSimulation_(state) {}

void FrmMain::createControls(toolkit::FormWindow& window) {
    controls_ = CreateMainControls(window);
    lblLapNote_ = AddLapNote(window);
    lblLoggedLap_ = AddLoggedLegend(window);
    QMenu* file = AddFileMenu(
        window, {.newPlan = [this] { newPlan(); },
                 .openCircuit = [this](const QString& path) { return openCircuit(path); },
                 .openDefaultCircuit = [this] { openDefaultCircuit(); },
                 .importTrack = [this](const QString& path) { importTrack(path); },
                 .openLoggedRun = [this](const QString& path) { return openLoggedRun(path); },
                 .exit = [this] { closeWindow(); },
                 .planPath = [this] { return plan_->path; },
                 .savePlan = [this](const QString& path) { return savePlan(path); }});
    if (file != nullptr) {
        // The exports go in above the closing separator and "E&xit".
        const QList<QAction*> entries = file->actions();
        const qsizetype exit =
            entries.indexOf(file->findChild<QAction*>(QStringLiteral("mnuExit")));
        // Stays null when the menu has no "mnuExit" entry.
        QAction* before = nullptr;
        if (exit >= 0) {
            // Goes above the separator just before Exit when there is one, otherwise right above
            // Exit.
            before = exit > 0 && entries.at(exit - 1)->isSeparator() ? entries.at(exit - 1)
                                                                     : entries.at(exit);
        }
        AddExportActions(*file, &window,
                         {.presentLap = [this] { return presentLap(); },
                          .saveChart = [this](const QString& path,
                                              int scale) { return saveChart(path, scale); }},
                         before);
    }
    AddEditMenu(window, history_);
    AddStrategyMenu(
        window, {.presentLap = [this] { return presentLap(); },
                 .applyStrategy = [this](const Strategy& strategy,
                                         int firstLapBox) { applyStrategy(strategy, firstLapBox); },
                 .setCar = [this](const Car& car) { setCar(car); },
                 .setRace = [this](const RaceSettings& race) { setRace(race); }});
    AddViewMenu(window, zoomPercent_, [this](int percent) { setZoomPercent(percent); });
    AddHelpMenu(window);
    // Files dropped on the window go through the same open and import paths as the File menu.
    new CircuitDrop(
        &window, [this](const QString& path) { return openCircuit(path); },
        [this](const QString& path) { importTrack(path); });
    const MainControls& c = controls_;
    connect(c.cmdExit, &toolkit::Button::clicked, this, &FrmMain::closeWindow);
    // The box runs no simulation: the next slider event reads it. Its noteChange returns early
    // while a ChangeScope is open, as inside Apply Strategy, and while a step is restored.
    connect(c.chkFirstLap, &QCheckBox::toggled, this, [this] {
        ShowPlanCaption();
        noteChange(QStringLiteral("First Lap"));
    });
    connect(c.cmdSimulate, &toolkit::Button::clicked, this, &FrmMain::cmdSimulate_Click);
    connect(c.hscrDeactivation1, &toolkit::Slider::change, this,
            &FrmMain::hscrDeactivation1_Change);
    connect(c.hscrActivation2, &toolkit::Slider::change, this, &FrmMain::hscrActivation2_Change);
    connect(c.hscrDeactivation2, &toolkit::Slider::change, this,
            &FrmMain::hscrDeactivation2_Change);
}

// 150 percent becomes a zoom of 1.5, applied alike to this window, the introduction and the
// simulation form.
void FrmMain::setZoomPercent(int percent) {
    zoomPercent_ = percent;
    const double zoom = percent / 100.0;
    setZoom(zoom);
    frmIntro_.setZoom(zoom);
    frmSimulation_.setZoom(zoom);
}

void FrmMain::loadEvent() {
    if (start_ == Start::Interactive) {
        frmIntro_.setRoundMetres(RoundMetresOf(circuitPath_, isDefaultCircuit()));
        frmIntro_.showModal();
    }
    // The box starts ticked before any circuit or plan is read.
    controls_.chkFirstLap->setValue(1);
    // A plan given at start: its circuit as a file, then its car and lap once the chart is up.
    std::optional<Plan> startPlan;
    std::optional<PlanCircuitFile> planCopy;
    // A plan given at start has its circuit text written out as a file copy, and that copy is what
    // gets loaded below.
    if (IsPlanFilePath(circuitPath_.string())) {
        Expected<Plan> read = ReadPlanFile(circuitPath_.string());
        QString problem;
        if (read) {
            planCopy = PlanCircuitFile::Make(read.value().circuitName, read.value().circuitText,
                                             defaultCircuit_, problem);
        }
        if (!read || !planCopy) {
            // The copy's problem when the plan was read but its circuit could not be written,
            // otherwise the read's own error; the window then closes.
            startupError_ = read ? Error{problem.toStdString()} : read.error();
            unload();
            return;
        }
        startPlan = *read;
        plan_ = std::make_shared<PlanHolding>(
            PlanHolding{ToQt(circuitPath_), startPlan->name, startPlan});
        race_ = startPlan->race;
        car_ = startPlan->car;
        circuitPath_ = planCopy->path();
    }
    std::string text;
    if (std::optional<Error> problem = LoadCircuit(circuitPath_, state_, text)) {
        startupError_ = std::move(problem);
        unload();
        return;
    }
    // Keeps the tables as freshly read, before any simulation, which undo and redo restore from.
    circuit_ = std::make_shared<const OpenedCircuit>(
        OpenedCircuit{circuitPath_, std::move(planCopy), state_, std::move(text)});
    lapLimit_ = LapLimitOf(state_);
    // The recent list gets the plan's path for a plan, or the circuit's path for any circuit but
    // the default.
    if (start_ == Start::Interactive && (startPlan || !isDefaultCircuit())) {
        RememberRecentCircuit(startPlan ? plan_->path : ToQt(circuitPath_));
    }
    ShowCircuitName();
    PaintGraph();
    if (startPlan) {
        // After the first drawing, which sets the sliders' range to the lap.
        ShowLap(startPlan->strategy, startPlan->firstLap);
    }
    // The loaded start is the base of the history, so nothing can be undone back to an empty
    // window.
    forgetHistory();
}

bool FrmMain::isDefaultCircuit() const {
    return IsSameFile(circuitPath_, defaultCircuit_);
}

bool FrmMain::openCircuit(const QString& path) {
    // A plan file opens as a plan, under its own "Open Plan" step.
    if (IsPlanFilePath(FromQt(path).string())) {
        return openPlan(path);
    }
    const ChangeScope change(*this, QStringLiteral("Open Circuit"));
    if (!openCircuitFile(FromQt(path))) {
        // A refused file leaves the work unchanged, so the closing scope finds no difference and
        // adds no step.
        return false;
    }
    // Only after a successful open do the plan and its race go.
    forgetPlan();
    return true;
}

bool FrmMain::openDefaultCircuit() {
    const ChangeScope change(*this, QStringLiteral("Open Default Circuit"));
    if (!openCircuitFile(defaultCircuit_)) {
        return false;
    }
    forgetPlan();
    return true;
}

void FrmMain::newPlan() {
    if (!isLoaded()) {
        return;
    }
    const ChangeScope change(*this, QStringLiteral("New Plan"));
    // Both run inside the "New Plan" scope; if the default circuit is refused, the reset car and
    // box still make a "New Plan" step.
    car_ = Car{};
    controls_.chkFirstLap->setValue(1);
    openDefaultCircuit();
}

void FrmMain::forgetPlan() {
    // A new holding rather than a cleared one, so history steps that share the old holding keep
    // their plan.
    plan_ = std::make_shared<PlanHolding>();
    race_ = RaceSettings{};
    ShowCircuitName();
}

bool FrmMain::openPlan(const QString& path) {
    if (!isLoaded()) {
        return false;
    }
    const ChangeScope change(*this, QStringLiteral("Open Plan"));
    const Expected<Plan> read = ReadPlanFile(FromQt(path).string());
    QString problem;
    std::optional<PlanCircuitFile> circuit;
    if (read) {
        circuit = PlanCircuitFile::Make(read.value().circuitName, read.value().circuitText,
                                        defaultCircuit_, problem);
    }
    if (!read || !circuit) {
        // The circuit copy's problem when the plan was read, otherwise the read's error.
        const QString message = read ? problem : QString::fromStdString(read.error().message);
        ShowMessage(message, true);
        emit circuitRefused(message);
        return false;
    }
    const std::filesystem::path copy = circuit->path();
    // The circuit copy stays off the recent list; the plan's own path goes on it below.
    if (!openCircuitFile(copy, false, std::move(circuit))) {
        return false;
    }
    // Set only after the circuit opened: a refused circuit leaves the previous plan in place.
    plan_ = std::make_shared<PlanHolding>(PlanHolding{path, read.value().name, *read});
    race_ = read.value().race;
    car_ = read.value().car;
    if (start_ == Start::Interactive) {
        RememberRecentCircuit(path);
    }
    ShowCircuitName();
    ShowLap(read.value().strategy, read.value().firstLap);
    return true;
}

Plan FrmMain::plan(const std::string& name) const {
    Plan plan;
    plan.name = name;
    // The circuit is named by its file name alone; its text travels in the plan.
    plan.circuitName = circuitPath_.filename().string();
    if (circuit_) {
        plan.circuitText = circuit_->text; // as the window read it, whatever the file is now
    }
    plan.car = car_;
    plan.strategy = StrategyOf(state_);
    // Counts as ticked while the controls do not yet exist.
    plan.firstLap = controls_.chkFirstLap == nullptr || controls_.chkFirstLap->value() == 1;
    plan.race = race_;
    return plan;
}

std::optional<QString> FrmMain::savePlan(const QString& path) {
    // Without a plan name, the file's name up to its last dot: "a.b.kpl" gives "a.b".
    const std::string name =
        plan_->name.empty() ? QFileInfo(path).completeBaseName().toStdString() : plan_->name;
    const Plan saved = plan(name);
    if (const std::optional<Error> problem = WritePlanFile(FromQt(path).string(), saved, true)) {
        return QString::fromStdString(problem->message);
    }
    *plan_ = PlanHolding{path, name, saved};
    if (start_ == Start::Interactive) {
        RememberRecentCircuit(path);
    }
    ShowCircuitName();
    // Signals listeners without adding a history step.
    emit workChanged();
    return std::nullopt;
}

bool FrmMain::openCircuitFile(const std::filesystem::path& path, bool remember,
                              std::optional<PlanCircuitFile> planCopy) {
    if (!isLoaded()) {
        return false;
    }
    // Read into a fresh state: the tables of a refused file never reach the window.
    auto fresh = std::make_unique<ModGlobal>();
    std::string text;
    if (std::optional<Error> problem = LoadCircuit(path, *fresh, text)) {
        const QString message = QString::fromStdString(problem->message);
        ShowMessage(message, true);
        emit circuitRefused(message);
        return false;
    }
    // Built from the fresh tables before they are moved into the window's state, so the copy holds
    // them as read.
    circuit_ = std::make_shared<const OpenedCircuit>(
        OpenedCircuit{path, std::move(planCopy), *fresh, std::move(text)});
    state_ = std::move(*fresh);
    circuitPath_ = path;
    // A logged run belongs to the previous circuit.
    forgetLoggedRun();
    lapLimit_ = LapLimitOf(state_);
    if (remember && !isDefaultCircuit()) {
        RememberRecentCircuit(ToQt(path));
    }
    FreshStart();
    return true;
}

// As at start-up with this circuit: sliders at 0 over their initial range (the first chart
// drawing sets the lap's), "Label6" under each, the pen as the window starts with it.
void FrmMain::FreshStart() {
    lastLap_.reset();
    lapJudgement_.reset();
    ShowLapNote(*lblLapNote_, lapJudgement_, car_);
    const MainControls& c = controls_;
    for (toolkit::Slider* slider : {c.hscrDeactivation1, c.hscrActivation2, c.hscrDeactivation2}) {
        // Without the blocker, setting 0 would fire the change events and simulate a lap on the
        // new circuit.
        const QSignalBlocker quiet(slider);
        slider->setValue(0);
        slider->setMax(toolkit::Slider::Limit);
        slider->setSmallChange(1);
        slider->setLargeChange(1);
    }
    for (toolkit::Label* label : {c.lblDeactivation1km, c.lblActivation2km, c.lblDeactivation2km}) {
        label->setCaption(QStringLiteral("Label6"));
    }
    surface().setPenWidth(1);
    ShowCircuitName();
    PaintGraph();
}

void FrmMain::ShowCircuitName() {
    const bool standard = isDefaultCircuit();
    // Without a plan the title comes from the circuit path; with one it is the plan's caption.
    if (plan_->name.empty()) {
        window()->setWindowTitle(WindowCaption(ToQt(circuitPath_), standard));
    } else {
        ShowPlanCaption();
    }
    // A long circuit name gets a smaller title font rather than a line that wraps out of view.
    const QString title = ChartTitle(ToQt(circuitPath_), standard);
    QFont font = ChartTitleFont();
    // The label reaches past the window's right edge: the centred title must stay inside it,
    // with room for the italic's overhang.
    const QRect place = controls_.Label13->geometry();
    // Twice the distance from the label's centre to the parent's right edge is the widest centred
    // text that stays inside: a parent 800 wide with the centre at 500 gives 600, and a label 700
    // wide then leaves 600 - 8 = 592 pixels.
    const int insideWindow = 2 * (controls_.Label13->parentWidget()->width() - place.center().x());
    const int room = std::min(place.width(), insideWindow) - TitleOverhang;
    // One pixel smaller at a time until the title fits or the minimum is reached.
    while (QFontMetrics(font).horizontalAdvance(title) > room &&
           font.pixelSize() > MinimumTitlePixels) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    controls_.Label13->setCaptionFont(font);
    controls_.Label13->setCaption(title);
    // The simulation form gets no name for the default circuit.
    frmSimulation_.setCircuitName(standard ? QString() : CircuitName(ToQt(circuitPath_)));
}

// "KORLAN - name", with "*" while the window's car, strategy, "First Lap" or race differ from
// the plan as opened or saved last.
void FrmMain::ShowPlanCaption() {
    // Does nothing before the controls exist or while no plan is open.
    if (plan_->name.empty() || controls_.chkFirstLap == nullptr) {
        return;
    }
    const bool unsaved = planUnsaved();
    window()->setWindowTitle(QStringLiteral("KORLAN - ") + QString::fromStdString(plan_->name) +
                             (unsaved ? QStringLiteral("*") : QString()));
}

bool FrmMain::planUnsaved() const {
    const std::optional<Plan>& saved = plan_->saved;
    // False while no plan has been opened or saved; the circuit is compared by file name only.
    return saved && controls_.chkFirstLap != nullptr &&
           (saved->car != car_ || saved->strategy != StrategyOf(state_) ||
            saved->firstLap != (controls_.chkFirstLap->value() == 1) || saved->race != race_ ||
            saved->circuitName != circuitPath_.filename().string());
}

bool FrmMain::queryUnload() {
    if (!isLoaded() || !planUnsaved()) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("KORLAN"),
                    QStringLiteral("Save the changes to plan \"%1\" before closing?")
                        .arg(QString::fromStdString(plan_->name)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window());
    box.setObjectName(QStringLiteral("msgUnsavedPlan"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // Saved to the plan's own path; a failed save keeps the window open.
        if (const std::optional<QString> problem = savePlan(plan_->path)) {
            ShowMessage(*problem, true);
            return false;
        }
        return true;
    case QMessageBox::Discard:
        return true;
    // Cancel, or closing the box, keeps the window open.
    default:
        return false;
    }
}

// Exit (the button and the menu) goes the way closing the window goes.
void FrmMain::closeWindow() {
    if (queryUnload()) {
        unload();
    }
}

void FrmMain::importTrack(const QString& trackFile) {
    if (!isLoaded()) {
        return;
    }
    // Over the window, which it blocks until it closes; a saved circuit is opened here.
    auto* dialog = new ImportTrackDialog(window());
    dialog->setObjectName(QStringLiteral("dlgImportTrack"));
    // The dialog deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ImportTrackDialog::circuitSaved, this,
            [this](const QString& circuit) { openCircuit(circuit); });
    dialog->open();
    // With no file given, the dialog opens empty.
    if (!trackFile.isEmpty()) {
        dialog->openTrack(trackFile);
    }
}

// A message over the window that does not hold up the caller.
void FrmMain::ShowMessage(const QString& text, bool problem) {
    // open rather than exec, so the caller carries on; the box deletes itself when closed.
    auto* box = new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information,
                                QStringLiteral("KORLAN"), text, QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("msgCircuit"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void FrmMain::PaintGraph() {
    // Each drawing is counted in the trace, and the figures it returns are what presentLap
    // reports.
    ++trace_.drawings;
    figures_ = korlan::PaintGraph(state_, surface(), controls_, car_);
    paintLoggedLap();
}

void FrmMain::Calculate() {
    trace_.simulatedStrategies.push_back(StrategyOf(state_));
    // The inputs are recorded before the run, with the box as it stands now and the lap limit of
    // the loaded circuit.
    lastLap_ = LapInputs{StrategyOf(state_), controls_.chkFirstLap->value(), lapLimit_};
    SimulateLap(state_, lastLap_->firstLapBox, lastLap_->lapLimit, car_);
    followPlanWithLoggedRun();
    // Judged on the state this run left behind.
    lapJudgement_ =
        JudgeLap(state_, lastLap_->strategy, lastLap_->firstLapBox, lastLap_->lapLimit, car_);
    PaintGraph();
    ShowLapNote(*lblLapNote_, lapJudgement_, car_);
    // The run's strategy may now match or differ from the saved plan, so the asterisk is checked
    // again.
    ShowPlanCaption();
}

void FrmMain::ShowLap(const Strategy& strategy, bool firstLap) {
    // Set first, since Calculate reads the box.
    controls_.chkFirstLap->setValue(firstLap ? 1 : 0);
    // The sliders below are blocked, so the strategy goes into the state directly rather than
    // through their events.
    StoreStrategy(state_, strategy);
    const std::array<std::pair<toolkit::Slider*, toolkit::Label*>, 3> sliders{{
        {controls_.hscrDeactivation1, controls_.lblDeactivation1km},
        {controls_.hscrActivation2, controls_.lblActivation2km},
        {controls_.hscrDeactivation2, controls_.lblDeactivation2km},
    }};
    for (std::size_t i = 0; i < sliders.size(); ++i) {
        const QSignalBlocker quiet(sliders[i].first);
        sliders[i].first->setValue(strategy[i]);
        sliders[i].second->setCaption(QString::fromStdString(KilometreCaption(strategy[i])));
    }
    Calculate();
    // Calculate has already drawn once, so showing a lap counts two drawings in the trace.
    PaintGraph();
}

PresentLap FrmMain::presentLap() const {
    PresentLap lap;
    lap.track = &state_;
    lap.circuitFile = circuitPath_;
    lap.car = car_;
    lap.strategy = StrategyOf(state_);
    // Reports a ticked box while the controls do not yet exist.
    lap.firstLapBox = controls_.chkFirstLap != nullptr ? controls_.chkFirstLap->value() : 1;
    lap.lapLimit = lapLimit_;
    lap.lastRun = lastLap_;
    lap.figures = figures_;
    lap.judgement = lapJudgement_;
    lap.race = race_;
    if (loggedRun_) {
        // The lap gets its own LoggedRunView built from the window's logged run.
        lap.loggedRun = std::make_shared<const LoggedRunView>(*loggedRun_);
    }
    return lap;
}

void FrmMain::applyStrategy(const Strategy& strategy, int firstLapBox) {
    if (controls_.chkFirstLap == nullptr) {
        return;
    }
    const ChangeScope change(*this, QStringLiteral("Apply Strategy"));
    // Every slider event the plan runs falls inside the "Apply Strategy" scope, so the whole is
    // one history step.
    ApplyStrategy(controls_, StrategyOf(state_), lapLimit_, strategy, firstLapBox);
}

std::optional<QString> FrmMain::saveChart(const QString& path, int scale) {
    // A scale of 0 saves SVG; any other scale saves PNG at that scale.
    return scale == 0 ? SaveChartSvg(*window(), path) : SaveChartPng(*window(), path, scale);
}

void FrmMain::setCar(const Car& car) {
    // The same car adds no step and no simulation.
    if (car == car_) {
        return;
    }
    const ChangeScope change(*this, QStringLiteral("Change Car"));
    car_ = car;
    // Before the controls exist the car is only stored.
    if (controls_.chkFirstLap != nullptr) {
        Calculate();
    }
}

void FrmMain::cmdSimulate_Click() {
    // The logged replay is handed over before the modal form is shown.
    frmSimulation_.setLoggedReplay(loggedReplay());
    frmSimulation_.showModal();
}

// Each change event keeps Deactivation1 <= Activation2 <= Deactivation2 by pushing the other
// distances; setting a pushed slider runs its own change event inside this one.

void FrmMain::hscrDeactivation1_Change() {
    // Moving Deactivation1 past Activation2 runs hscrActivation2_Change inside this one, which
    // simulates and draws on its own; all of it falls in one "Move Slider" step.
    const ChangeScope change(*this, QStringLiteral("Move Slider"));
    StoreAndPush(state_, StrategySlider::Deactivation1, controls_.hscrDeactivation1->value(),
                 pushSlider());
    finishChange(controls_.lblDeactivation1km, state_.Deactivation1, "hscrDeactivation1");
}

void FrmMain::hscrActivation2_Change() {
    const ChangeScope change(*this, QStringLiteral("Move Slider"));
    StoreAndPush(state_, StrategySlider::Activation2, controls_.hscrActivation2->value(),
                 pushSlider());
    finishChange(controls_.lblActivation2km, state_.Activation2, "hscrActivation2");
}

void FrmMain::hscrDeactivation2_Change() {
    const ChangeScope change(*this, QStringLiteral("Move Slider"));
    StoreAndPush(state_, StrategySlider::Deactivation2, controls_.hscrDeactivation2->value(),
                 pushSlider());
    finishChange(controls_.lblDeactivation2km, state_.Deactivation2, "hscrDeactivation2");
}

// Setting a slider's value fires its change signal, which runs that slider's change event; at
// checks the index against the three sliders.
PushSlider FrmMain::pushSlider() const {
    return [this](StrategySlider slider, int value) {
        const std::array<toolkit::Slider*, 3> sliders = {
            controls_.hscrDeactivation1, controls_.hscrActivation2, controls_.hscrDeactivation2};
        sliders.at(static_cast<std::size_t>(slider))->setValue(value);
    };
}

void FrmMain::finishChange(toolkit::Label* kilometres, int distance, const char* event) {
    kilometres->setCaption(QString::fromStdString(KilometreCaption(distance)));
    Calculate();
    PaintGraph();
    // Appended after the nested events have finished, so a pushed slider's name comes before the
    // name of the slider that pushed it.
    trace_.events.append(QLatin1String(event));
}

} // namespace korlan

namespace korlan {

void FrmMain::setRace(const RaceSettings& race) {
    if (race == race_) {
        return;
    }
    // Race settings change no lap, so only the caption is refreshed.
    const ChangeScope change(*this, QStringLiteral("Change Race Settings"));
    race_ = race;
    ShowPlanCaption();
}

WindowWork FrmMain::work() const {
    WindowWork work;
    work.circuit = circuit_;
    work.car = car_;
    work.lap = lastLap_;
    // The captions are read only once the controls exist; a caption a slider event never wrote may
    // still be the layout's.
    work.firstLapBox = controls_.chkFirstLap != nullptr ? controls_.chkFirstLap->value() : 1;
    if (controls_.chkFirstLap != nullptr) {
        work.kilometreCaptions = {controls_.lblDeactivation1km->caption(),
                                  controls_.lblActivation2km->caption(),
                                  controls_.lblDeactivation2km->caption()};
    }
    work.plan = plan_;
    work.race = race_;
    return work;
}

// A new step when the work differs from what the last one left; none while a step is undone or
// redone, while a change is still going on, or before the window is loaded.
void FrmMain::noteChange(const QString& text) {
    if (restoring_ || changeDepth_ > 0 || !isLoaded() || !circuit_) {
        return;
    }
    WindowWork now = work();
    // No step when nothing changed, as when a slider is set to the value it already had.
    if (now == recorded_) {
        return;
    }
    history_.push(
        new WorkStep(text, recorded_, now, [this](const WindowWork& work) { restoreWork(work); }));
    // The new work becomes what the next step is compared with.
    recorded_ = std::move(now);
    emit workChanged();
}

void FrmMain::forgetHistory() {
    history_.clear();
    // What the window holds now becomes the base the next change is compared with.
    recorded_ = work();
}

// From the circuit's tables as read, as a fresh start on it does, then the lap shown: the same
// simulations and drawings the work was made with.
void FrmMain::restoreWork(const WindowWork& work) {
    if (!isLoaded() || !work.circuit) {
        return;
    }
    // Kept and put back at the end, so a restore called while one is already running does not end
    // the outer one's quiet.
    const bool wasRestoring = restoring_;
    restoring_ = true;
    if (work.circuit != circuit_) {
        // The logged run is kept only while the circuit stays the very same opened one.
        forgetLoggedRun();
    }
    circuit_ = work.circuit;
    circuitPath_ = work.circuit->path;
    // The tables as read, before any simulation, so the runs replayed below start as they did.
    state_ = work.circuit->tables;
    lapLimit_ = LapLimitOf(state_);
    car_ = work.car;
    plan_ = work.plan;
    race_ = work.race;
    FreshStart();
    if (work.lap) {
        // Simulates and draws the lap again from the fresh start.
        ShowLap(work.lap->strategy, work.lap->firstLapBox == 1);
    }
    const std::array<toolkit::Label*, 3> kilometres{
        controls_.lblDeactivation1km, controls_.lblActivation2km, controls_.lblDeactivation2km};
    for (std::size_t i = 0; i < kilometres.size(); ++i) {
        // Set after ShowLap, which writes its own captions: a caption the work held, even the
        // layout's "Label6", comes back as it was.
        kilometres[i]->setCaption(work.kilometreCaptions[i]);
    }
    // The exact box value of the work, after ShowLap set it from a bool.
    controls_.chkFirstLap->setValue(work.firstLapBox);
    ShowCircuitName();
    recorded_ = work;
    restoring_ = wasRestoring;
    emit workChanged();
}

RecoveredWork FrmMain::recoverableWork() const {
    RecoveredWork work;
    const bool holdsPlan = !plan_->name.empty();
    // Without a plan, the recovered work is named after the circuit's file name.
    work.plan = plan(holdsPlan ? plan_->name : circuitPath_.filename().string());
    work.planPath = plan_->path;
    work.holdsPlan = holdsPlan;
    work.lap = lastLap_;
    const WindowWork now = this->work();
    work.kilometreCaptions = now.kilometreCaptions;
    return work;
}

bool FrmMain::restoreRecovered(const RecoveredWork& recovered) {
    if (!isLoaded()) {
        return false;
    }
    const Plan& plan = recovered.plan;
    QString problem;
    // The plan's circuit text is written out as a file copy and loaded from there.
    std::optional<PlanCircuitFile> copy =
        PlanCircuitFile::Make(plan.circuitName, plan.circuitText, defaultCircuit_, problem);
    if (!copy) {
        ShowMessage(problem, true);
        return false;
    }
    auto opened = std::make_unique<OpenedCircuit>();
    if (std::optional<Error> refused = LoadCircuit(copy->path(), opened->tables)) {
        ShowMessage(QString::fromStdString(refused->message), true);
        return false;
    }
    opened->path = copy->path();
    opened->planCopy = std::move(copy);
    opened->text = plan.circuitText;
    WindowWork work;
    work.circuit = std::move(opened);
    work.car = plan.car;
    work.lap = recovered.lap;
    if (work.lap) {
        // The lap limit comes from the tables just read rather than from the recovered lap.
        work.lap->lapLimit = LapLimitOf(work.circuit->tables);
    }
    work.firstLapBox = plan.firstLap ? 1 : 0;
    work.kilometreCaptions = recovered.kilometreCaptions;
    work.plan = std::make_shared<PlanHolding>();
    if (recovered.holdsPlan) {
        // Against the file as it is now; a file that is gone leaves everything unsaved.
        const Expected<Plan> onDisk = ReadPlanFile(FromQt(recovered.planPath).string());
        *work.plan = PlanHolding{recovered.planPath, plan.name, onDisk ? *onDisk : Plan{}};
    }
    work.race = plan.race;
    restoreWork(work);
    // The recovered work becomes the base of the history, with nothing to undo before it.
    forgetHistory();
    return true;
}

} // namespace korlan
