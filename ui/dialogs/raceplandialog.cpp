/*
 * Runs the race-plan dialog. The laps spin box and the two speed fields become a RaceRequest, the
 * search runs in the background through SearchDialog::runSearch, and planned either passes the
 * result to showPlan or shows a message. showPlan fills the lap table and the totals from the plan
 * and from RaceEnergyOf. It enables the apply buttons only when the first lap's strategy and every
 * flying group's strategy fit the sliders. Changing a limit while no run is going calls
 * forgetPlan, so a shown plan does not outlive the limits it was found for. apply passes one lap's
 * strategy to the window through chooseStrategy.
 */
#include "raceplandialog.h"

#include "classiclook.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "numberfield.h"
#include "raceenergy.h"
#include "racerules.h"
#include "searchtask.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <utility>

namespace korlan {

namespace {

// Upper end of both speed fields' ranges, in km/h.
constexpr double HighestKmh = 100.0;

// Shared by planned, for a cancelled plan, and by runForgotten, so both paths read the same.
const QString Cancelled = QStringLiteral("Planning cancelled.");

using PlanSearch = RacePlan (*)(const ModGlobal&, int, const RaceRequest&, const SearchControl&);

// The strategy as its three slider positions: deactivation1 400, activation2 900 and deactivation2
// 1200 give "400 / 900 / 1200 m".
QString StrategyText(const Strategy& s) {
    return QStringLiteral("%1 / %2 / %3 m")
        .arg(s.deactivation1)
        .arg(s.activation2)
        .arg(s.deactivation2);
}

QString Seconds(std::int64_t seconds) {
    return QStringLiteral("%1 s").arg(seconds);
}

QString Fuel(double fuel) {
    return QString::number(fuel, 'f', 3);
}

QString Kmh(double kmh) {
    return QString::number(kmh, 'f', 1) + QStringLiteral(" km/h");
}

QString Metres(std::int64_t metres) {
    return QStringLiteral("%1 m").arg(metres);
}

// A race time also as minutes and seconds.
QString RaceTime(std::int64_t seconds) {
    // Integer division and remainder split the seconds: 754 gives "754 s (12 min 34 s)".
    return QStringLiteral("%1 s (%2 min %3 s)").arg(seconds).arg(seconds / 60).arg(seconds % 60);
}

// A read-only cell: enabled and selectable but without ItemIsEditable. Text is centred vertically
// and right-aligned unless another alignment is given; the table takes the item over through
// setItem.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// After the lap's figures and what it burns: where a lap of a race driven as one drive crosses
// its end line.
constexpr int CrossingColumn = 9;

// What a lap burns, in the row's last three cells.
void ShowEnergy(QTableWidget* table, int row, const LapEnergy& energy) {
    // Columns 6 to 8 follow the six headers before them; engine-on seconds are rounded to whole
    // seconds.
    table->setItem(row, 6, Cell(QStringLiteral("%1 s").arg(energy.engineOnSeconds, 0, 'f', 0)));
    table->setItem(row, 7, Cell(QString::number(energy.engineStarts)));
    table->setItem(row, 8, Cell(Fuel(energy.fuelBurned)));
}

// Parented to the dialog, which owns it; its width is capped at 80 pixels.
toolkit::NumberField* SpeedField(double value, QWidget* parent) {
    auto* field = new toolkit::NumberField(parent);
    field->setValue(value);
    field->setMaximumWidth(80);
    return field;
}

// The group of flying laps that lap `lap` of the race (1 the first) belongs to, and the lap the
// group starts at; no group for the first lap or a lap beyond the race.
struct FlyingLap {
    const RaceLapGroup* group = nullptr;
    int firstLapOfGroup = 0;
};

// Flying laps start at lap 2, and the groups follow in order, each covering `count` laps. With
// groups of 3 and 4, laps 2 to 4 give the first group with start 2, laps 5 to 8 give the second
// with start 5, and lap 9 gives no group.
FlyingLap FlyingLapOf(const RacePlan& plan, int lap) {
    if (lap < 2) {
        return {};
    }
    int start = 2;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        if (lap < start + group.count) {
            return {&group, start};
        }
        start += group.count;
    }
    return {};
}

} // namespace

RacePlanDialog::RacePlanDialog(PresentLapSource presentLap, Car car, QWidget* parent, Search search)
    : SearchDialog(std::move(presentLap), std::move(car), QStringLiteral("Race Plan"), parent),
      search_(search ? std::move(search) : Search(static_cast<PlanSearch>(&PlanRace))) {
    buildParts();
    // showProgressIn needs the bar and the cancel button, so it follows buildParts. forgetPlan
    // then sets the empty table, the "No plan yet." totals and the disabled apply buttons.
    showProgressIn(parts_.progress, parts_.cancel);
    forgetPlan();
}

void RacePlanDialog::buildParts() {
    Parts& p = parts_;
    auto* intro = new QLabel(QStringLiteral("The least fuel for a race: the first lap from a "
                                            "standing start, the others flying, all within the "
                                            "time limit that the minimum average sets."),
                             this);
    intro->setWordWrap(true);

    // From 1 to MostLaps laps, starting at the race settings of the present lap; the speed fields
    // start there too.
    p.laps = new QSpinBox(this);
    p.laps->setRange(1, MostLaps);
    const RaceSettings race = presentLap().race;
    p.laps->setValue(race.laps);
    p.laps->setMaximumWidth(80);
    p.minAverage = SpeedField(race.minAverageKmh, this);
    p.minAverage->setRange(0.0, HighestKmh, true);
    p.minSpeed = SpeedField(race.minSpeedKmh, this);
    p.minSpeed->setRange(0.0, HighestKmh);
    // A label that gives its field the focus, and the field with its unit.
    auto* limits = new QFormLayout;
    // Each limit becomes a form row whose label is the field's buddy, so the label's & shortcut
    // moves focus into the field.
    const auto addLimit = [this, limits](const QString& label, QWidget* field,
                                         const QString& unit) {
        auto* name = new QLabel(label, this);
        name->setBuddy(field);
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(new QLabel(unit, this));
        row->addStretch(1);
        limits->addRow(name, row);
    };
    addLimit(QStringLiteral("&Laps:"), p.laps, QStringLiteral("the first from a standing start"));
    addLimit(QStringLiteral("Minimum a&verage speed:"), p.minAverage, QStringLiteral("km/h"));
    addLimit(QStringLiteral("Minimum s&peed once reached:"), p.minSpeed,
             QStringLiteral("km/h (0 = none)"));
    // Only while idle: during a run the plan is left alone, and planned replaces it when the run
    // ends.
    connect(p.laps, &QSpinBox::valueChanged, this, [this] {
        if (!isPlanning()) {
            forgetPlan();
        }
    });
    for (toolkit::NumberField* field : {p.minAverage, p.minSpeed}) {
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!isPlanning()) {
                forgetPlan();
            }
        });
    }

    p.plan = new QPushButton(QStringLiteral("&Plan"), this);
    connect(p.plan, &QPushButton::clicked, this, &RacePlanDialog::startPlanning);
    p.progress = new QProgressBar(this);
    p.cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(p.plan);
    progressRow->addWidget(p.progress, 1);
    progressRow->addWidget(p.cancel);

    // Starts with nine columns; showPlan adds a tenth at CrossingColumn for a race driven as one
    // drive. Column 2, the strategy, takes any spare width.
    p.table = new QTableWidget(0, 9, this);
    p.table->setHorizontalHeaderLabels(
        {QStringLiteral("Lap"), QStringLiteral("Start"), QStringLiteral("Strategy (D1 / A2 / D2)"),
         QStringLiteral("Lap time"), QStringLiteral("Engine-on distance"),
         QStringLiteral("Fuel figure"), QStringLiteral("Engine-on time"), QStringLiteral("Starts"),
         QStringLiteral("Fuel burned")});
    p.table->verticalHeader()->hide();
    p.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    p.table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    p.table->setMinimumSize(520, 230);

    p.totals = new QLabel(this);
    p.totals->setWordWrap(true);
    p.totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    p.message = new QLabel(this);
    p.message->setWordWrap(true);

    p.applyFirstLap = new QPushButton(QStringLiteral("Apply &first lap"), this);
    p.applyFlyingLap = new QPushButton(QStringLiteral("Apply fl&ying lap"), this);
    p.close = new QPushButton(QStringLiteral("Close"), this);
    connect(p.applyFirstLap, &QPushButton::clicked, this, &RacePlanDialog::applyFirstLap);
    connect(p.applyFlyingLap, &QPushButton::clicked, this, &RacePlanDialog::applyFlyingLap);
    connect(p.close, &QPushButton::clicked, this, &RacePlanDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.applyFirstLap);
    buttons->addWidget(p.applyFlyingLap);
    buttons->addStretch(1);
    buttons->addWidget(p.close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(limits);
    layout->addLayout(progressRow);
    layout->addWidget(p.table, 1);
    layout->addWidget(p.totals);
    layout->addWidget(p.message);
    layout->addLayout(buttons);
}

// Returns nothing when either speed field holds no acceptable value; otherwise it collects laps,
// both speeds and the car into the request the search gets.
std::optional<RaceRequest> RacePlanDialog::request() const {
    const std::optional<double> minAverage = parts_.minAverage->value();
    const std::optional<double> minSpeed = parts_.minSpeed->value();
    if (!minAverage || !minSpeed) {
        return std::nullopt;
    }
    RaceRequest request;
    request.laps = parts_.laps->value();
    request.minAverageKmh = *minAverage;
    request.minSpeedKmh = *minSpeed;
    request.car = car();
    return request;
}

void RacePlanDialog::startPlanning() {
    // A second click during a run is ignored, so one search runs at a time.
    if (isPlanning()) {
        return;
    }
    const std::optional<RaceRequest> asked = request();
    if (!asked) {
        // The average field is named when it is the one that fails, else the minimum speed field.
        parts_.message->setText(
            !parts_.minAverage->isAcceptable()
                ? QStringLiteral("Minimum average speed: ") + parts_.minAverage->problem()
                : QStringLiteral("Minimum speed: ") + parts_.minSpeed->problem());
        return;
    }
    forgetPlan();
    // The old plan is cleared first. raceChosen passes the limits to the window's plan as soon as
    // the run starts, even if the run is later cancelled.
    emit raceChosen({asked->laps, asked->minAverageKmh, asked->minSpeedKmh});
    setPlanning(true);
    parts_.message->setText(QStringLiteral("Planning..."));
    // The lambda copies search_ and the request because it runs on a worker thread after this call
    // returns; only planned runs back on the dialog.
    runSearch(
        [search = search_, request = *asked](const ModGlobal& track, int limit,
                                             const toolkit::TaskControl& task) {
            return search(track, limit, request, ControlOf(task));
        },
        [this](const RacePlan& plan) { planned(plan); });
}

// Locks the Plan button and every limit during a run; when the run ends, focus goes back to Plan.
void RacePlanDialog::setPlanning(bool planning) const {
    parts_.plan->setEnabled(!planning);
    parts_.laps->setEnabled(!planning);
    parts_.minAverage->setEnabled(!planning);
    parts_.minSpeed->setEnabled(!planning);
    if (!planning) {
        parts_.plan->setFocus();
    }
}

// A cancelled plan and an infeasible one leave the table empty, as forgetPlan in startPlanning
// left it; only a feasible plan is shown and kept in plan_.
void RacePlanDialog::planned(const RacePlan& plan) {
    setPlanning(false);
    if (plan.cancelled) {
        parts_.message->setText(Cancelled);
    } else if (!plan.feasible) {
        parts_.message->setText(QStringLiteral("No plan finishes %1 laps within the time limit; "
                                               "try a lower minimum average or minimum speed.")
                                    .arg(plan.laps));
    } else {
        showPlan(plan);
    }
}

void RacePlanDialog::showPlan(const RacePlan& plan) {
    plan_ = plan;
    const PresentLap lap = presentLap();
    // Engine-on time, starts and fuel burned come from RaceEnergyOf over the present track and lap
    // limit: energy.laps has one entry per table row and energy.total one for the race.
    const RaceEnergy energy = RaceEnergyOf(*lap.track, plan, lap.lapLimit, car(), false);
    QTableWidget* table = parts_.table;
    // One row per lap, plus a last row for the race totals.
    table->setRowCount(plan.laps + 1);
    // A race driven as one drive shows the speed at which each lap crosses its end line, where
    // the next lap starts.
    const bool crossings = plan.firstLap.startSpeed > 0.0;
    // A standing-start plan sets the count back to nine, which drops a crossing column left by an
    // earlier plan.
    table->setColumnCount(crossings ? CrossingColumn + 1 : CrossingColumn);
    if (crossings) {
        table->setHorizontalHeaderItem(CrossingColumn,
                                       new QTableWidgetItem(QStringLiteral("Crosses line at")));
    }
    for (int lap = 1; lap <= plan.laps; ++lap) {
        const FlyingLap flying = FlyingLapOf(plan, lap);
        // A lap with no flying group, which includes lap 1, takes the first lap's figures; every
        // other lap takes its group's.
        const RaceLap& run = flying.group != nullptr ? flying.group->lap : plan.firstLap;
        const int row = lap - 1;
        table->setItem(row, 0, Cell(QString::number(lap)));
        table->setItem(
            row, 1,
            Cell(lap == 1 ? QStringLiteral("standing") : QStringLiteral("flying"), Qt::AlignLeft));
        table->setItem(row, 2, Cell(StrategyText(run.strategy)));
        table->setItem(row, 3, Cell(Seconds(run.lapTime)));
        table->setItem(row, 4, Cell(Metres(run.motorDistance)));
        table->setItem(row, 5, Cell(Fuel(run.fuel)));
        ShowEnergy(table, row, energy.laps.at(static_cast<std::size_t>(row)));
        if (crossings) {
            // endSpeed times 3.6 converts metres per second to km/h, so 25 m/s shows as "90.0
            // km/h".
            table->setItem(row, CrossingColumn, Cell(Kmh(run.endSpeed * 3.6)));
        }
    }
    QFont bold = table->font();
    bold.setBold(true);
    const int total = plan.laps;
    table->setItem(total, 0, Cell(QStringLiteral("Race total"), Qt::AlignLeft));
    // Columns without a total get empty cells so that the bold loop below finds an item in every
    // column; item() returns null for a cell never set.
    table->setItem(total, 1, Cell({}));
    table->setItem(total, 2, Cell({}));
    table->setItem(total, 3, Cell(Seconds(plan.raceTime)));
    table->setItem(total, 4, Cell(Metres(plan.motorDistance)));
    table->setItem(total, 5, Cell(Fuel(plan.fuel)));
    ShowEnergy(table, total, energy.total);
    if (crossings) {
        table->setItem(total, CrossingColumn, Cell({}));
    }
    for (int column = 0; column < table->columnCount(); ++column) {
        table->item(total, column)->setFont(bold);
    }

    // Time to spare is the limit minus the race time: a limit of 1800.0 s and a race of 1754 s
    // give 46.0 s.
    const double margin = plan.timeLimit - static_cast<double>(plan.raceTime);
    // The one four-string arg call fills %7 to %10. Both per-km figures divide by raceDistance
    // converted from metres to km.
    parts_.totals->setText(
        QStringLiteral("Race: %1 laps, %2 km in %3; average %4 km/h.\nTime limit %5 s at the "
                       "minimum average: %6 s to spare.\nFuel figure for the race: %7 in all, "
                       "%8 per km.\nFuel burned: %9 in all, %10 per km; the engine runs %11 s "
                       "and starts %12 times.")
            .arg(plan.laps)
            .arg(plan.raceDistance / 1000.0, 0, 'f', 3)
            .arg(RaceTime(plan.raceTime))
            .arg(plan.raceAverageKmh, 0, 'f', 2)
            .arg(plan.timeLimit, 0, 'f', 1)
            .arg(margin, 0, 'f', 1)
            .arg(Fuel(plan.fuel), Fuel(plan.fuelPerKm), Fuel(energy.total.fuelBurned),
                 Fuel(energy.total.fuelBurned / (plan.raceDistance / 1000.0)))
            .arg(energy.total.engineOnSeconds, 0, 'f', 0)
            .arg(energy.total.engineStarts));
    // Both apply buttons need every strategy in the plan to fit the sliders. The flying-lap button
    // also needs a second lap.
    bool fits = FitsTheSliders(lap, plan.firstLap.strategy);
    for (const RaceLapGroup& group : plan.flyingLaps) {
        fits = fits && FitsTheSliders(lap, group.lap.strategy);
    }
    parts_.applyFirstLap->setEnabled(fits);
    parts_.applyFlyingLap->setEnabled(fits && plan.laps > 1);
    parts_.applyFirstLap->setDefault(fits);
    parts_.message->setText(QStringLiteral("The buttons set the window to a lap's strategy."));
}

// Clears the plan and its view and makes Plan the default button again.
void RacePlanDialog::forgetPlan() {
    plan_.reset();
    parts_.table->setRowCount(0);
    parts_.totals->setText(QStringLiteral("No plan yet."));
    parts_.applyFirstLap->setEnabled(false);
    parts_.applyFlyingLap->setEnabled(false);
    parts_.plan->setDefault(true);
    parts_.message->setText(QStringLiteral("Plan searches the fuel-saving laps."));
}

void RacePlanDialog::applyFirstLap() {
    apply(1);
}

void RacePlanDialog::applyFlyingLap() {
    apply(0);
}

// firstLapBox is 1 for the first lap and 0 for a flying lap and is passed on as the state of the
// "First Lap" box. Nothing happens without a plan, or when a flying lap is asked for and the plan
// has none.
void RacePlanDialog::apply(int firstLapBox) {
    if (!plan_ || (firstLapBox != 1 && plan_->flyingLaps.empty())) {
        return;
    }
    // The flying lap of the selected row, else the first flying lap.
    FlyingLap flying = FlyingLapOf(*plan_, parts_.table->currentRow() + 1);
    // With no selection currentRow is -1, which gives lap 0. Lap 0, lap 1 and the totals row all
    // give no group, so the first group, starting at lap 2, is used.
    if (flying.group == nullptr) {
        flying = {&plan_->flyingLaps.front(), 2};
    }
    const Strategy& target =
        firstLapBox == 1 ? plan_->firstLap.strategy : flying.group->lap.strategy;
    // The present lap is read again here, so a strategy the sliders cannot take now is not
    // applied.
    if (!FitsTheSliders(presentLap(), target)) {
        return;
    }
    QString lapName = QStringLiteral("first lap");
    if (firstLapBox != 1) {
        // With one group the text is "flying laps". Otherwise a group starting at lap 5 with a
        // count of 1 gives "flying lap 5", and with a count of 3 gives "flying laps 5 to 7".
        const int last = flying.firstLapOfGroup + flying.group->count - 1;
        lapName =
            plan_->flyingLaps.size() == 1 ? QStringLiteral("flying laps")
            : last == flying.firstLapOfGroup
                ? QStringLiteral("flying lap %1").arg(last)
                : QStringLiteral("flying laps %1 to %2").arg(flying.firstLapOfGroup).arg(last);
    }
    // chooseStrategy emits strategyChosen and returns the lap the window then shows, so the
    // message reports the window's own figures after the change.
    const LapFigureValues shown = chooseStrategy(target, firstLapBox).figures;
    parts_.message->setText(
        QStringLiteral("The window now runs the %1 (\"First Lap\" %2): average speed%3, "
                       "fuel figure%4.")
            .arg(lapName,
                 firstLapBox == 1 ? QStringLiteral("ticked") : QStringLiteral("not ticked"),
                 QString::fromStdString(AverageSpeedCaption(shown.averageSpeedKmh)),
                 QString::fromStdString(FuelCaption(shown.fuel))));
}

// Called by SearchDialog::reject when the dialog closes during a run; it unlocks the limits and
// shows the cancelled message.
void RacePlanDialog::runForgotten() {
    setPlanning(false);
    parts_.message->setText(Cancelled);
}

// Reuses runForgotten to unlock the controls, then overwrites its message with the failure text.
void RacePlanDialog::runFailed(const QString& message) {
    runForgotten();
    parts_.message->setText(message);
}

} // namespace korlan
