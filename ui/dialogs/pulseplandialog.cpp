/*
 * Searches for the engine-pulse plan that uses the engine least under the typed limits, shows its
 * figures and chart beside those of the window's present plan, and can put a fitting plan on the
 * sliders. find copies the limits into request_ and hands runSearch a closure holding its own
 * copies of the search, request, pulse count and bound time. The answer comes back on searchEnded,
 * which shows it and keeps it in shown_. While idle, editing a limit or the pulse count forgets
 * the answer; during a search those controls are disabled. apply accepts only plans of one or two
 * stretches that start at 0.
 */
#include "pulseplandialog.h"

#include "energytext.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapjudgement.h"
#include "laptrace.h"
#include "numberfield.h"
#include "pulsegap.h"
#include "pulseplanchart.h"
#include "pulseplantext.h"
#include "searchtask.h"
#include "speedlimitfield.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <utility>

namespace korlan {

namespace {

const QString NoAnswer = QStringLiteral("-");
const QString FindHint = QStringLiteral("Find searches the plan that uses the engine least.");
const QString Automatic = QStringLiteral("automatic");

// The times the search may spend on a lower bound after finding its plan.
struct BoundChoice {
    const char* text;
    double seconds;
};
constexpr std::array<BoundChoice, 4> BoundChoices{
    BoundChoice{"none", 0.0}, BoundChoice{"1 minute", 60.0}, BoundChoice{"5 minutes", 300.0},
    BoundChoice{"15 minutes", 900.0}};

QString Shown(const std::string& caption) {
    return QString::fromStdString(caption).trimmed();
}

// The figures of a lap as the window words them, in the order of PulsePlanDialog::Row.
std::array<QString, PulsePlanDialog::Rows> FigureTexts(std::int64_t motorDistance,
                                                       const LapFigureValues& figures,
                                                       const LapEnergy& energy,
                                                       const LapJudgement& judgement) {
    // The lap time is the judgement's steps less one, in seconds, when the lap finishes; otherwise
    // the text says where it stopped.
    return {QStringLiteral("%1 m").arg(motorDistance),
            EngineOnText(energy),
            Shown(AverageSpeedCaption(figures.averageSpeedKmh)),
            Shown(MotorTimeCaption(figures.motorTime)),
            Shown(FuelCaption(figures.fuel)),
            Shown(FuelCaption(energy.fuelBurned)),
            judgement.finishes ? QStringLiteral("%1 s").arg(judgement.steps - 1)
                               : QString::fromStdString(LapStoppedText(judgement))};
}

} // namespace

// A null search falls back to OptimisePulses. The labels must exist before forgetAnswer and
// showWindowFigures write to them, so buildParts runs first.
PulsePlanDialog::PulsePlanDialog(PresentLapSource presentLap, Car car, QWidget* parent,
                                 Search search)
    : SearchDialog(std::move(presentLap), std::move(car), QStringLiteral("Pulse Plan"), parent),
      search_(search ? std::move(search) : Search(&OptimisePulses)) {
    setWindowModality(Qt::WindowModal);
    buildParts();
    forgetAnswer();
    showWindowFigures();
    showProgressIn(parts_.progress, parts_.cancel);
}

PulsePlanDialog::~PulsePlanDialog() = default;

void PulsePlanDialog::buildParts() {
    Parts& p = parts_;
    auto* intro = new QLabel(QStringLiteral("The engine pulses anywhere on the lap that use the "
                                            "engine least within these limits."),
                             this);
    intro->setWordWrap(true);

    p.pulses = new QComboBox(this);
    // Items 1 to AutomaticPulses come first, so index plus one is the count; "automatic" follows,
    // and index 1 (two pulses) is the default.
    for (int k = 1; k <= AutomaticPulses; ++k) {
        p.pulses->addItem(QString::number(k));
    }
    p.pulses->addItem(Automatic);
    p.pulses->setCurrentIndex(1);
    // With more than two pulses the answer is not proven: time may be given to a lower bound.
    p.bound = new QComboBox(this);
    for (const auto& [text, seconds] : BoundChoices) {
        p.bound->addItem(QLatin1String(text), seconds);
    }
    // The limit fields start from the window's race settings.
    const RaceSettings race = presentLap().race;
    p.minAverage = SpeedLimitField(race.minAverageKmh, this);
    p.minSpeed = SpeedLimitField(race.minSpeedKmh, this);
    p.minSpeed->setSpecialValueText(QStringLiteral("none"));
    auto* limits = new QFormLayout;
    limits->addRow(QStringLiteral("&Number of pulses:"), p.pulses);
    limits->addRow(QStringLiteral("Time for a lower &bound:"), p.bound);
    limits->addRow(QStringLiteral("Minimum a&verage speed:"), p.minAverage);
    limits->addRow(QStringLiteral("Minimum s&peed once reached:"), p.minSpeed);
    // A pulse count change while idle drops the answer found for the old count and re-decides
    // whether a bound is offered.
    connect(p.pulses, &QComboBox::currentIndexChanged, this, [this] {
        if (!isSearching()) {
            forgetAnswer();
            parts_.bound->setEnabled(boundOffered());
        }
    });
    p.bound->setEnabled(boundOffered());
    for (toolkit::NumberField* box : {p.minAverage, p.minSpeed}) {
        // checkLimits also runs during a search, but returns there at once.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!isSearching()) {
                forgetAnswer();
            }
            checkLimits();
        });
    }

    p.progress = new QProgressBar(this);
    p.cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(p.progress, 1);
    progressRow->addWidget(p.cancel);
    p.message = new QLabel(this);
    p.message->setWordWrap(true);

    p.chart = new PulsePlanChart(this);
    p.chart->setMinimumSize(420, 260);

    p.figures = new QGroupBox(QStringLiteral("Figures"), this);
    auto* grid = new QGridLayout;
    p.figures->setLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Pulse plan"), p.figures), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Three-point plan"), p.figures), 0, 2,
                    Qt::AlignRight);
    // The headings must follow the order of FigureTexts and PulsePlanDialog::Row, one per Rows.
    const std::array<const char*, Rows> headings{
        "Engine-on distance", "Engine-on time", "Average speed", "Motor time",
        "Fuel figure",        "Fuel burned",    "Lap time"};
    for (int row = 0; row < Rows; ++row) {
        grid->addWidget(new QLabel(QLatin1String(headings.at(row)), p.figures), row + 1, 0);
        p.pulse.at(row) = new QLabel(p.figures);
        p.window.at(row) = new QLabel(p.figures);
        grid->addWidget(p.pulse.at(row), row + 1, 1, Qt::AlignRight);
        grid->addWidget(p.window.at(row), row + 1, 2, Qt::AlignRight);
    }
    p.plan = new QLabel(p.figures);
    p.plan->setWordWrap(true);
    p.gap = new QLabel(p.figures);
    // The plan and gap lines span all three columns beneath the figure rows.
    grid->addWidget(p.plan, Rows + 1, 0, 1, 3);
    grid->addWidget(p.gap, Rows + 2, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 90);
    grid->setColumnMinimumWidth(2, 90);

    auto* answer = new QHBoxLayout;
    answer->addWidget(p.chart, 1);
    answer->addWidget(p.figures);

    p.find = new QPushButton(QStringLiteral("&Find"), this);
    p.apply = new QPushButton(QStringLiteral("&Apply to the Sliders"), this);
    p.close = new QPushButton(QStringLiteral("Close"), this);
    p.find->setDefault(true);
    connect(p.find, &QPushButton::clicked, this, &PulsePlanDialog::find);
    connect(p.apply, &QPushButton::clicked, this, &PulsePlanDialog::apply);
    connect(p.close, &QPushButton::clicked, this, &PulsePlanDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(p.find);
    buttons->addWidget(p.apply);
    buttons->addWidget(p.close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(limits);
    layout->addLayout(progressRow);
    layout->addWidget(p.message);
    layout->addLayout(answer, 1);
    layout->addLayout(buttons);
}

bool PulsePlanDialog::boundOffered() const {
    return mostPulses() > 2; // one or two pulses are searched exactly
}

double PulsePlanDialog::boundSeconds() const {
    // Zero seconds means no time is spent on a lower bound.
    return boundOffered() ? parts_.bound->currentData().toDouble() : 0.0;
}

int PulsePlanDialog::mostPulses() const {
    // "automatic" is matched by its text because its index plus one would give AutomaticPulses +
    // 1.
    return parts_.pulses->currentText() == Automatic ? AutomaticPulses
                                                     : parts_.pulses->currentIndex() + 1;
}

QString PulsePlanDialog::limitsProblem() const {
    // Only the first problem is shown, and the average limit is checked first.
    QString problem = SpeedLimitProblem(QStringLiteral("Minimum average speed"), parts_.minAverage);
    return problem.isEmpty()
               ? SpeedLimitProblem(QStringLiteral("Minimum speed once reached"), parts_.minSpeed)
               : problem;
}

void PulsePlanDialog::checkLimits() {
    if (isSearching()) {
        return;
    }
    const QString problem = limitsProblem();
    parts_.find->setEnabled(problem.isEmpty());
    parts_.message->setText(problem.isEmpty() ? FindHint : problem);
}

void PulsePlanDialog::find() {
    // find stays public and runs from the default button, so it does nothing while running or
    // while a limit is wrong.
    if (isSearching() || !limitsProblem().isEmpty()) {
        return;
    }
    forgetAnswer();
    showWindowFigures();
    const PresentLap lap = presentLap();
    request_.firstLapBox = lap.firstLapBox;
    // An empty field becomes 0, which for the minimum speed means no limit.
    request_.minAverageKmh = parts_.minAverage->value().value_or(0.0);
    request_.minSpeedKmh = parts_.minSpeed->value().value_or(0.0);
    request_.car = car();
    setSearching(true);
    parts_.message->setText(QStringLiteral("Searching..."));
    // The search reads its own copy of the track tables, never the window's.
    runSearch(
        [search = search_, request = request_, most = mostPulses(), bound = boundSeconds()](
            const ModGlobal& track, int limit, const toolkit::TaskControl& task) {
            // ControlOf turns the task's control into the search's; the bound time goes last.
            return search(track, limit, request, most, ControlOf(task), bound);
        },
        [this](const PulseResult& result) { searchEnded(result); });
}

void PulsePlanDialog::cancelSearch() {
    cancelRun();
}

void PulsePlanDialog::setSearching(bool searching) const {
    parts_.find->setEnabled(!searching);
    parts_.pulses->setEnabled(!searching);
    // The bound box stays disabled after a search when one or two pulses are chosen.
    parts_.bound->setEnabled(!searching && boundOffered());
    parts_.minAverage->setEnabled(!searching);
    parts_.minSpeed->setEnabled(!searching);
    if (!searching) {
        parts_.find->setFocus();
    }
}

void PulsePlanDialog::searchEnded(const PulseResult& result) {
    setSearching(false);
    result_ = result;
    // An infeasible result is kept in result_ but nothing is shown, and Apply stays disabled from
    // forgetAnswer.
    if (!result.feasible) {
        parts_.message->setText(result.cancelled
                                    ? QStringLiteral("Search cancelled: no plan found so far.")
                                    : QStringLiteral("No pulse plan reaches the lap end with "
                                                     "these limits."));
        return;
    }
    // showPlan clears the gap line, so the gap text has to be set after it. A proven answer wins
    // over a percentage; 2.345 reads as "within 2.3 %".
    showPlan(result.plan);
    const std::optional<double> gap = PulseGapPercent(result);
    parts_.gap->setText(result.proven ? QStringLiteral("Gap to the bound: proven the least")
                        : gap ? QStringLiteral("Gap to the bound: within %1 % of the best possible")
                                    .arg(*gap, 0, 'f', 1)
                              : QStringLiteral("Gap to the bound: not known"));
    parts_.message->setText(result.cancelled
                                ? QStringLiteral("Search cancelled: the best plan found so far.")
                                : QStringLiteral("The plan that uses the engine least."));
}

void PulsePlanDialog::showPlan(const PulsePlan& plan) {
    const PresentLap lap = presentLap();
    const int firstLapBox = lap.firstLapBox;
    // The plan is simulated on a heap copy of the window's tables, so those tables are left
    // unchanged; the trace only reads them.
    const auto track = std::make_unique<ModGlobal>(*lap.track);
    SimulateLap(*track, plan, firstLapBox, lap.lapLimit, car());
    const LapFigureValues figures = LapFigures(*track, car());
    const LapTrace trace = TraceLap(*lap.track, plan, firstLapBox, lap.lapLimit, car());
    const LapJudgement judgement = JudgeLap(trace, plan, firstLapBox, car());
    const LapEnergy energy = LapEnergyOf(trace, car());
    const auto texts = FigureTexts(plan.MotorDistance(), figures, energy, judgement);
    for (int row = 0; row < Rows; ++row) {
        parts_.pulse.at(row)->setText(texts.at(row));
    }
    QString stretches = QString::fromStdString(PulsePlanText(plan));
    stretches.replace(QLatin1Char(','), QStringLiteral(", "));
    parts_.plan->setText(QStringLiteral("Engine on: %1 m").arg(stretches));
    parts_.gap->clear();
    parts_.chart->showLap(*lap.track, trace, plan, lap.lapLimit);
    parts_.figures->setEnabled(true);
    shown_ = plan;
    // Apply is enabled, and made the default, only when the plan maps onto the sliders.
    const bool fits = SliderStrategyOf(plan).has_value();
    parts_.apply->setEnabled(fits);
    if (fits) {
        parts_.apply->setDefault(true);
    }
}

void PulsePlanDialog::showWindowFigures() const {
    const PresentLap lap = presentLap();
    // The window's stored judgement is used when it has one; otherwise the strategy is judged now.
    // Energy follows the last run's inputs if there was one.
    const LapJudgement judgement =
        lap.judgement ? *lap.judgement
                      : JudgeLap(*lap.track, lap.strategy, lap.firstLapBox, lap.lapLimit, car());
    const LapInputs shown =
        lap.lastRun.value_or(LapInputs{lap.strategy, lap.firstLapBox, lap.lapLimit});
    const LapEnergy energy =
        LapEnergyOf(*lap.track, shown.strategy, shown.firstLapBox, shown.lapLimit, car());
    const auto texts =
        FigureTexts(PlanOf(lap.strategy).MotorDistance(), lap.figures, energy, judgement);
    for (int row = 0; row < Rows; ++row) {
        parts_.window.at(row)->setText(lap.lastRun ? texts.at(row) : NoAnswer);
    }
}

void PulsePlanDialog::forgetAnswer() {
    result_.reset();
    shown_.reset();
    for (QLabel* label : parts_.pulse) {
        label->setText(NoAnswer);
    }
    parts_.plan->setText(QStringLiteral("Engine on: -"));
    parts_.gap->setText(QStringLiteral("Gap to the bound: -"));
    parts_.chart->clearLap();
    parts_.apply->setEnabled(false);
    parts_.find->setDefault(true);
    parts_.message->setText(FindHint);
}

// Example: stretches 0–800 and 2500–3100 give Metres(800, 2500, 3100), while a single 0–800 gives
// (800, 800, 800). Plans with no stretch, more than two, or a first one not starting at 0 give
// nothing.
std::optional<Strategy> PulsePlanDialog::SliderStrategyOf(const PulsePlan& plan) {
    const std::vector<PulseStretch>& s = plan.stretches;
    if (s.empty() || s.size() > 2 || s.front().start != 0) {
        return std::nullopt;
    }
    const int d1 = s.front().end;
    return s.size() == 1 ? Strategy::Metres(d1, d1, d1)
                         : Strategy::Metres(d1, s.back().start, s.back().end);
}

void PulsePlanDialog::apply() {
    if (!shown_) {
        return;
    }
    const std::optional<Strategy> strategy = SliderStrategyOf(*shown_);
    // The slider fit is checked against the window as it is now, which may differ from when the
    // plan was found.
    if (!strategy || !FitsTheSliders(presentLap(), *strategy)) {
        return;
    }
    // The strategy is passed to the window first, then accept closes the dialog.
    chooseStrategy(*strategy, presentLap().firstLapBox);
    accept();
}

void PulsePlanDialog::runForgotten() {
    // Controls are re-enabled without touching the shown answer; runFailed then puts its own
    // message over the one set here.
    setSearching(false);
    parts_.message->setText(QStringLiteral("Search cancelled."));
}

void PulsePlanDialog::runFailed(const QString& message) {
    runForgotten();
    parts_.message->setText(message);
}

} // namespace korlan
