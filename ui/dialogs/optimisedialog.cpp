/*
 * Runs the least-fuel search for the window's present lap under two speed limits and shows the
 * strategy it finds. Editing a limit checks it and drops any answer. find copies the lap's
 * first-lap box, the limits and the car into request_, reports the race settings with raceChosen
 * and hands the search to runSearch, whose end comes back through searchEnded. A feasible result
 * is replayed with the car to give the predicted figures shown. apply passes the found strategy to
 * chooseStrategy only while both the result and its prediction are kept.
 */
#include "optimisedialog.h"

#include "classiclook.h"
#include "energytext.h"
#include "label.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "numberfield.h"
#include "racerules.h"
#include "searchtask.h"
#include "speedlimitfield.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace korlan {

namespace {

const QString NoAnswer = QStringLiteral("-");
const QString SearchCancelled = QStringLiteral("Search cancelled.");
const QString FindHint = QStringLiteral("Find searches every strategy.");

// Colours the label's text through the WindowText role of its own palette.
QLabel* Coloured(const QString& text, QColor colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QString Text(const std::string& caption) {
    return QString::fromStdString(caption);
}

} // namespace

OptimiseDialog::OptimiseDialog(PresentLapSource presentLap, Car car, QWidget* parent, Search search)
    : SearchDialog(std::move(presentLap), std::move(car), QStringLiteral("Optimise"), parent),
      search_(search ? std::move(search) : Search(&Optimise)) {
    buildParts();
    showStartKind();
    forgetAnswer();
    showProgressIn(parts_.progress, parts_.cancel);
}

OptimiseDialog::~OptimiseDialog() = default;

void OptimiseDialog::buildParts() {
    Parts& p = parts_;
    auto* intro = new QLabel(
        QStringLiteral("The least fuel with which the car finishes the lap within these limits."),
        this);
    intro->setWordWrap(true);

    const RaceSettings race = presentLap().race;
    p.minAverage = SpeedLimitField(race.minAverageKmh, this);
    p.minSpeed = SpeedLimitField(race.minSpeedKmh, this);
    // The field's lowest value shows as "none".
    p.minSpeed->setSpecialValueText(QStringLiteral("none"));
    p.start = new QLabel(this);
    auto* limits = new QFormLayout;
    limits->addRow(QStringLiteral("Minimum a&verage speed:"), p.minAverage);
    limits->addRow(QStringLiteral("Minimum s&peed once reached:"), p.minSpeed);
    limits->addRow(QStringLiteral("Start:"), p.start);
    for (toolkit::NumberField* box : {p.minAverage, p.minSpeed}) {
        // Any edit drops a kept answer, since that answer was found for other limits; during a
        // search the answer is left for the search's result.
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

    p.answer = new QGroupBox(QStringLiteral("Least fuel strategy"), this);
    auto* grid = new QGridLayout;
    p.answer->setLayout(grid);
    const std::array<std::pair<const char*, QColor>, 3> points{{
        {"First deactivation of the engine", QColor(0, 128, 0)},
        {"Second activation of the engine", QColor(192, 0, 192)},
        {"Second deactivation of the engine", QColor(0, 0, 192)},
    }};
    int row = 0;
    // row carries on from the three point rows into the six heading rows below.
    for (std::size_t i = 0; i < points.size(); ++i, ++row) {
        grid->addWidget(Coloured(QLatin1String(points[i].first), points[i].second, p.answer), row,
                        0);
        p.metres[i] = new QLabel(p.answer);
        p.kilometres[i] = new QLabel(p.answer);
        grid->addWidget(p.metres[i], row, 1, Qt::AlignRight);
        grid->addWidget(p.kilometres[i], row, 2, Qt::AlignRight);
    }
    const std::array<const char*, 6> headings{"Average speed", "Motor time", "Fuel figure",
                                              "Total km",      "Engine on",  "Fuel burned"};
    for (std::size_t i = 0; i < headings.size(); ++i, ++row) {
        grid->addWidget(new QLabel(QLatin1String(headings[i]), p.answer), row, 0);
        // Headings past the end of figures go to burned, in order; showAnswer fills figures 0 to 3
        // and burned 0 and 1 to match.
        QLabel*& figure = i < p.figures.size() ? p.figures[i] : p.burned[i - p.figures.size()];
        figure = new QLabel(p.answer);
        grid->addWidget(figure, row, 1, 1, 2, Qt::AlignRight);
    }

    p.find = new QPushButton(QStringLiteral("&Find"), this);
    p.apply = new QPushButton(QStringLiteral("&Apply"), this);
    p.close = new QPushButton(QStringLiteral("Close"), this);
    p.find->setDefault(true);
    connect(p.find, &QPushButton::clicked, this, &OptimiseDialog::find);
    connect(p.apply, &QPushButton::clicked, this, &OptimiseDialog::apply);
    connect(p.close, &QPushButton::clicked, this, &OptimiseDialog::reject);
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
    layout->addWidget(p.answer);
    layout->addLayout(buttons);
    // Fixed size: the dialog keeps its layout's preferred size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void OptimiseDialog::showStartKind() const {
    // Only a box value of 1 counts as a first lap; any other value is shown as a flying lap.
    parts_.start->setText(presentLap().firstLapBox == 1
                              ? QStringLiteral("first lap (\"First Lap\" ticked)")
                              : QStringLiteral("flying lap (\"First Lap\" not ticked)"));
}

QString OptimiseDialog::limitsProblem() const {
    // The average is checked first, so only the first problem is reported; the result is empty
    // when both limits are fine.
    QString problem = SpeedLimitProblem(QStringLiteral("Minimum average speed"), parts_.minAverage);
    return problem.isEmpty()
               ? SpeedLimitProblem(QStringLiteral("Minimum speed once reached"), parts_.minSpeed)
               : problem;
}

void OptimiseDialog::checkLimits() {
    if (isSearching()) {
        return;
    }
    const QString problem = limitsProblem();
    parts_.find->setEnabled(problem.isEmpty());
    if (!problem.isEmpty()) {
        forgetAnswer();
        parts_.message->setText(problem);
    } else if (!result_) {
        parts_.message->setText(FindHint);
    }
}

void OptimiseDialog::find() {
    if (isSearching() || !limitsProblem().isEmpty()) {
        return;
    }
    forgetAnswer();
    showStartKind();
    request_.firstLapBox = presentLap().firstLapBox;
    // An empty field counts as zero.
    request_.minAverageKmh = parts_.minAverage->value().value_or(0.0);
    request_.minSpeedKmh = parts_.minSpeed->value().value_or(0.0);
    request_.car = car();
    RaceSettings race = presentLap().race;
    race.minAverageKmh = request_.minAverageKmh;
    race.minSpeedKmh = request_.minSpeedKmh;
    // The chosen limits are sent to the window before the search starts, whatever it finds.
    emit raceChosen(race);
    setSearching(true);
    parts_.message->setText(QStringLiteral("Searching..."));

    // The search reads its own copy of the track tables, never the window's.
    runSearch(
        [search = search_, request = request_](const ModGlobal& track, int limit,
                                               const toolkit::TaskControl& task) {
            return search(track, limit, request, ControlOf(task));
        },
        [this](const OptimiseResult& result) { searchEnded(result); });
}

void OptimiseDialog::cancelSearch() {
    cancelRun();
}

void OptimiseDialog::setSearching(bool searching) const {
    // Only Find and the two limits are locked during a search; focus returns to Find when it ends.
    parts_.find->setEnabled(!searching);
    parts_.minAverage->setEnabled(!searching);
    parts_.minSpeed->setEnabled(!searching);
    if (!searching) {
        parts_.find->setFocus();
    }
}

void OptimiseDialog::searchEnded(const OptimiseResult& result) {
    setSearching(false);
    result_ = result;
    if (result.cancelled) {
        // A cancelled search still keeps its result in result_ but shows no answer.
        parts_.message->setText(SearchCancelled);
    } else if (!result.feasible) {
        parts_.message->setText(
            QStringLiteral("No strategy reaches the lap end with these limits."));
    } else {
        showAnswer(result);
    }
}

void OptimiseDialog::showAnswer(const OptimiseResult& result) {
    const Strategy& target = result.strategy;
    const PresentLap lap = presentLap();
    // The prediction replays the slider plan made from the window's strategy and the found target,
    // with the request's first-lap box, so the figures are for the lap as it would be run.
    prediction_ = ReplayPlan(*lap.track, request_.firstLapBox, lap.lapLimit,
                             SliderPlan(lap.strategy, target, lap.lapLimit), car());
    for (std::size_t i = 0; i < parts_.metres.size(); ++i) {
        // Each point shows in metres and as a kilometre caption with its surrounding spaces
        // trimmed.
        parts_.metres[i]->setText(QStringLiteral("%1 m").arg(target[i]));
        parts_.kilometres[i]->setText(Text(KilometreCaption(target[i])).trimmed());
    }
    const PlanOutcome& shown = *prediction_;
    parts_.figures[0]->setText(Text(shown.averageSpeed));
    parts_.figures[1]->setText(Text(shown.motorTime));
    parts_.figures[2]->setText(Text(shown.fuel));
    parts_.figures[3]->setText(Text(shown.totalKms));
    const LapEnergy energy =
        LapEnergyOf(*lap.track, target, request_.firstLapBox, lap.lapLimit, car());
    parts_.burned[0]->setText(EngineOnText(energy));
    parts_.burned[1]->setText(FuelBurnedText(energy));
    parts_.answer->setEnabled(true);
    parts_.apply->setEnabled(true);
    parts_.apply->setDefault(true);
    parts_.apply->setFocus();
    parts_.message->setText(QStringLiteral("Apply sets the sliders; the window then shows these "
                                           "figures."));
}

void OptimiseDialog::forgetAnswer() {
    result_.reset();
    prediction_.reset();
    for (QLabel* label : parts_.metres) {
        label->setText(NoAnswer);
    }
    for (QLabel* label : parts_.kilometres) {
        label->setText(NoAnswer);
    }
    for (QLabel* label : parts_.figures) {
        label->setText(NoAnswer);
    }
    for (QLabel* label : parts_.burned) {
        label->setText(NoAnswer);
    }
    parts_.answer->setEnabled(false);
    parts_.apply->setEnabled(false);
    // Find becomes the default button again until a new answer makes Apply the default.
    parts_.find->setDefault(true);
    parts_.message->setText(FindHint);
}

void OptimiseDialog::apply() {
    // A cancelled or infeasible result sets result_ but no prediction, so Apply needs both before
    // it acts.
    if (!prediction_ || !result_) {
        return;
    }
    // The window's lap as it stands: the box stays as the search found it.
    chooseStrategy(result_->strategy, presentLap().firstLapBox);
    accept();
}

// After a run is dropped, the controls come back with the cancelled message; runFailed reuses this
// and then replaces the message.
void OptimiseDialog::runForgotten() {
    setSearching(false);
    parts_.message->setText(SearchCancelled);
}

void OptimiseDialog::runFailed(const QString& message) {
    runForgotten();
    parts_.message->setText(message);
}

} // namespace korlan
