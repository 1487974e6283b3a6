#include "frmmain.h"

#include "applystrategy.h"
#include "button.h"
#include "chartexport.h"
#include "checkbox.h"
#include "circuitdrop.h"
#include "circuitname.h"
#include "exportactions.h"
#include "filemenu.h"
#include "formwindow.h"
#include "helpmenu.h"
#include "importtrackdialog.h"
#include "label.h"
#include "lapfigures.h"
#include "lapnote.h"
#include "lapsimulation.h"
#include "mainlayout.h"
#include "paintgraph.h"
#include "recentcircuits.h"
#include "slider.h"
#include "strategymenu.h"
#include "tracktables.h"
#include "viewmenu.h"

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

std::filesystem::path FromQt(const QString& path) {
    return {QFile::encodeName(path).toStdString()};
}

constexpr int MinimumTitlePixels = 11;
constexpr int TitleOverhang = 8; // pixels

QString ToQt(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The lap length the introduction names: none for the default circuit, whose text stays as it
// is, nor for a circuit that cannot be read (the start-up reports that). Only a regular file is
// read twice: a pipe gives its lines once.
std::optional<int> RoundMetresOf(const std::filesystem::path& circuit, bool isDefault) {
    std::error_code error;
    if (isDefault || !std::filesystem::is_regular_file(circuit, error)) {
        return std::nullopt;
    }
    auto peek = std::make_unique<ModGlobal>();
    if (LoadCircuit(circuit, *peek)) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(LapLength(*peek)));
}

} // namespace

FrmMain::FrmMain(ModGlobal& state, std::filesystem::path defaultCircuit,
                 std::filesystem::path startCircuit, Start start)
    : Form(WithMenuBar(MainSettings())), state_(state), defaultCircuit_(std::move(defaultCircuit)),
      circuitPath_(startCircuit.empty() ? defaultCircuit_ : std::move(startCircuit)), start_(start),
      frmSimulation_(state) {}

void FrmMain::createControls(toolkit::FormWindow& window) {
    controls_ = CreateMainControls(window);
    lblLapNote_ = AddLapNote(window);
    QMenu* file = AddFileMenu(
        window, {.newPlan = [this] { newPlan(); },
                 .openCircuit = [this](const QString& path) { return openCircuit(path); },
                 .openDefaultCircuit = [this] { openDefaultCircuit(); },
                 .importTrack = [this](const QString& path) { importTrack(path); },
                 .exit = [this] { closeWindow(); },
                 .planPath = [this] { return planPath_; },
                 .savePlan = [this](const QString& path) { return savePlan(path); }});
    if (file != nullptr) {
        // The exports go in above the closing separator and "E&xit".
        const QList<QAction*> entries = file->actions();
        const qsizetype exit =
            entries.indexOf(file->findChild<QAction*>(QStringLiteral("mnuExit")));
        QAction* before = nullptr;
        if (exit >= 0) {
            before = exit > 0 && entries.at(exit - 1)->isSeparator() ? entries.at(exit - 1)
                                                                     : entries.at(exit);
        }
        AddExportActions(*file, &window,
                         {.presentLap = [this] { return presentLap(); },
                          .saveChart = [this](const QString& path,
                                              int scale) { return saveChart(path, scale); }},
                         before);
    }
    AddStrategyMenu(
        window, {.presentLap = [this] { return presentLap(); },
                 .applyStrategy = [this](const Strategy& strategy,
                                         int firstLapBox) { applyStrategy(strategy, firstLapBox); },
                 .setCar = [this](const Car& car) { setCar(car); }});
    AddViewMenu(window, zoomPercent_, [this](int percent) { setZoomPercent(percent); });
    AddHelpMenu(window);
    new CircuitDrop(
        &window, [this](const QString& path) { return openCircuit(path); },
        [this](const QString& path) { importTrack(path); });
    const MainControls& c = controls_;
    connect(c.cmdExit, &toolkit::Button::clicked, this, &FrmMain::closeWindow);
    connect(c.chkFirstLap, &QCheckBox::toggled, this, &FrmMain::ShowPlanCaption);
    connect(c.cmdSimulate, &toolkit::Button::clicked, this, &FrmMain::cmdSimulate_Click);
    connect(c.hscrDeactivation1, &toolkit::Slider::change, this,
            &FrmMain::hscrDeactivation1_Change);
    connect(c.hscrActivation2, &toolkit::Slider::change, this, &FrmMain::hscrActivation2_Change);
    connect(c.hscrDeactivation2, &toolkit::Slider::change, this,
            &FrmMain::hscrDeactivation2_Change);
}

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
    controls_.chkFirstLap->setValue(1);
    // A plan given at start: its circuit as a file, then its car and lap once the chart is up.
    std::optional<Plan> startPlan;
    if (IsPlanFilePath(circuitPath_.string())) {
        Expected<Plan> read = ReadPlanFile(circuitPath_.string());
        QString problem;
        if (read) {
            planCircuit_ = PlanCircuitFile::Make(read.value().circuitName, read.value().circuitText,
                                                 defaultCircuit_, problem);
        }
        if (!read || !planCircuit_) {
            startupError_ = read ? Error{problem.toStdString()} : read.error();
            unload();
            return;
        }
        startPlan = *read;
        savedPlan_ = startPlan;
        planPath_ = ToQt(circuitPath_);
        planName_ = startPlan->name;
        race_ = startPlan->race;
        car_ = startPlan->car;
        circuitPath_ = planCircuit_->path();
    }
    if (std::optional<Error> problem = LoadCircuit(circuitPath_, state_)) {
        startupError_ = std::move(problem);
        unload();
        return;
    }
    lapLimit_ = LapLimitOf(state_);
    if (start_ == Start::Interactive && (startPlan || !isDefaultCircuit())) {
        RememberRecentCircuit(startPlan ? planPath_ : ToQt(circuitPath_));
    }
    ShowCircuitName();
    PaintGraph();
    if (startPlan) {
        ShowLap(startPlan->strategy, startPlan->firstLap);
    }
}

bool FrmMain::isDefaultCircuit() const {
    return IsSameFile(circuitPath_, defaultCircuit_);
}

bool FrmMain::openCircuit(const QString& path) {
    if (IsPlanFilePath(FromQt(path).string())) {
        return openPlan(path);
    }
    if (!openCircuitFile(FromQt(path))) {
        return false;
    }
    forgetPlan();
    return true;
}

bool FrmMain::openDefaultCircuit() {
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
    car_ = Car{};
    controls_.chkFirstLap->setValue(1);
    openDefaultCircuit();
}

void FrmMain::forgetPlan() {
    planCircuit_.reset();
    planPath_.clear();
    planName_.clear();
    race_ = RaceSettings{};
    savedPlan_.reset();
    ShowCircuitName();
}

bool FrmMain::openPlan(const QString& path) {
    if (!isLoaded()) {
        return false;
    }
    const Expected<Plan> read = ReadPlanFile(FromQt(path).string());
    QString problem;
    std::optional<PlanCircuitFile> circuit;
    if (read) {
        circuit = PlanCircuitFile::Make(read.value().circuitName, read.value().circuitText,
                                        defaultCircuit_, problem);
    }
    if (!read || !circuit) {
        const QString message = read ? problem : QString::fromStdString(read.error().message);
        ShowMessage(message, true);
        emit circuitRefused(message);
        return false;
    }
    if (!openCircuitFile(circuit->path(), false)) {
        return false;
    }
    planCircuit_ = std::move(circuit);
    savedPlan_ = *read;
    planPath_ = path;
    planName_ = read.value().name;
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
    plan.circuitName = circuitPath_.filename().string();
    QFile circuit(ToQt(circuitPath_));
    if (circuit.open(QIODevice::ReadOnly)) {
        plan.circuitText = circuit.readAll().toStdString();
    }
    plan.car = car_;
    plan.strategy = StrategyOf(state_);
    plan.firstLap = controls_.chkFirstLap == nullptr || controls_.chkFirstLap->value() == 1;
    plan.race = race_;
    return plan;
}

std::optional<QString> FrmMain::savePlan(const QString& path) {
    const std::string name =
        planName_.empty() ? QFileInfo(path).completeBaseName().toStdString() : planName_;
    const Plan saved = plan(name);
    if (const std::optional<Error> problem = WritePlanFile(FromQt(path).string(), saved, true)) {
        return QString::fromStdString(problem->message);
    }
    savedPlan_ = saved;
    planPath_ = path;
    planName_ = name;
    if (start_ == Start::Interactive) {
        RememberRecentCircuit(path);
    }
    ShowCircuitName();
    return std::nullopt;
}

bool FrmMain::openCircuitFile(const std::filesystem::path& path, bool remember) {
    if (!isLoaded()) {
        return false;
    }
    // Read into a fresh state: the tables of a refused file never reach the window.
    auto fresh = std::make_unique<ModGlobal>();
    if (std::optional<Error> problem = LoadCircuit(path, *fresh)) {
        const QString message = QString::fromStdString(problem->message);
        ShowMessage(message, true);
        emit circuitRefused(message);
        return false;
    }
    state_ = std::move(*fresh);
    circuitPath_ = path;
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
    if (planName_.empty()) {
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
    const int insideWindow = 2 * (controls_.Label13->parentWidget()->width() - place.center().x());
    const int room = std::min(place.width(), insideWindow) - TitleOverhang;
    while (QFontMetrics(font).horizontalAdvance(title) > room &&
           font.pixelSize() > MinimumTitlePixels) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    controls_.Label13->setCaptionFont(font);
    controls_.Label13->setCaption(title);
    frmSimulation_.setCircuitName(standard ? QString() : CircuitName(ToQt(circuitPath_)));
}

// "KORLAN - name", with "*" while the window's car, strategy or "First Lap" differ from the
// plan as opened or saved last.
void FrmMain::ShowPlanCaption() {
    if (planName_.empty() || controls_.chkFirstLap == nullptr) {
        return;
    }
    const bool unsaved = planUnsaved();
    window()->setWindowTitle(QStringLiteral("KORLAN - ") + QString::fromStdString(planName_) +
                             (unsaved ? QStringLiteral("*") : QString()));
}

bool FrmMain::planUnsaved() const {
    return savedPlan_ && controls_.chkFirstLap != nullptr &&
           (savedPlan_->car != car_ || savedPlan_->strategy != StrategyOf(state_) ||
            savedPlan_->firstLap != (controls_.chkFirstLap->value() == 1));
}

bool FrmMain::queryUnload() {
    if (!isLoaded() || !planUnsaved()) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("KORLAN"),
                    QStringLiteral("Save the changes to plan \"%1\" before closing?")
                        .arg(QString::fromStdString(planName_)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window());
    box.setObjectName(QStringLiteral("msgUnsavedPlan"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        if (const std::optional<QString> problem = savePlan(planPath_)) {
            ShowMessage(*problem, true);
            return false;
        }
        return true;
    case QMessageBox::Discard:
        return true;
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
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ImportTrackDialog::circuitSaved, this,
            [this](const QString& circuit) { openCircuit(circuit); });
    dialog->open();
    if (!trackFile.isEmpty()) {
        dialog->openTrack(trackFile);
    }
}

// A message over the window that does not hold up the caller.
void FrmMain::ShowMessage(const QString& text, bool problem) {
    auto* box = new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information,
                                QStringLiteral("KORLAN"), text, QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("msgCircuit"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void FrmMain::PaintGraph() {
    ++trace_.drawings;
    figures_ = korlan::PaintGraph(state_, surface(), controls_, car_);
}

void FrmMain::Calculate() {
    trace_.simulatedStrategies.push_back(StrategyOf(state_));
    lastLap_ = LapInputs{StrategyOf(state_), controls_.chkFirstLap->value(), lapLimit_};
    SimulateLap(state_, lastLap_->firstLapBox, lastLap_->lapLimit, car_);
    lapJudgement_ =
        JudgeLap(state_, lastLap_->strategy, lastLap_->firstLapBox, lastLap_->lapLimit, car_);
    PaintGraph();
    ShowLapNote(*lblLapNote_, lapJudgement_, car_);
    ShowPlanCaption();
}

void FrmMain::ShowLap(const Strategy& strategy, bool firstLap) {
    controls_.chkFirstLap->setValue(firstLap ? 1 : 0);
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
    PaintGraph();
}

PresentLap FrmMain::presentLap() const {
    PresentLap lap;
    lap.track = &state_;
    lap.circuitFile = circuitPath_;
    lap.car = car_;
    lap.strategy = StrategyOf(state_);
    lap.firstLapBox = controls_.chkFirstLap != nullptr ? controls_.chkFirstLap->value() : 1;
    lap.lapLimit = lapLimit_;
    lap.lastRun = lastLap_;
    lap.figures = figures_;
    lap.judgement = lapJudgement_;
    return lap;
}

void FrmMain::applyStrategy(const Strategy& strategy, int firstLapBox) {
    if (controls_.chkFirstLap == nullptr) {
        return;
    }
    ApplyStrategy(controls_, StrategyOf(state_), lapLimit_, strategy, firstLapBox);
}

std::optional<QString> FrmMain::saveChart(const QString& path, int scale) {
    return scale == 0 ? SaveChartSvg(*window(), path) : SaveChartPng(*window(), path, scale);
}

void FrmMain::setCar(const Car& car) {
    if (car == car_) {
        return;
    }
    car_ = car;
    if (controls_.chkFirstLap != nullptr) {
        Calculate();
    }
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
    trace_.events.append(QLatin1String(event));
}

} // namespace korlan
