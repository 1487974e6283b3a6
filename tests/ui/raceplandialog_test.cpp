/*
 * Tests the race plan dialog against a window on a circuit that initTestCase writes once, with a
 * lap of 3289 m that PlanFor's figures assume. RecordingPlanner gives the dialog a search that
 * records the request and returns a plan made from fixed lap figures. Each test can therefore
 * check the table, the totals text and the messages against numbers worked out by hand. Clicking
 * Plan starts a search that runs while events keep flowing, so tests wait on isPlanning before
 * reading. The apply buttons then write a lap's strategy and first-lap box back to the window's
 * controls.
 */
#include "mainwindowfixture.h"

#include "checkbox.h"
#include "formwindow.h"
#include "lapenergy.h"
#include "numberfield.h"
#include "presentlap.h"
#include "raceplandialog.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using fixture::Captions;
using fixture::LightCar;
using fixture::SliderValues;
using fixture::StartedWindow;
using korlan::Car;
using korlan::ModGlobal;
using korlan::RaceLap;
using korlan::RacePlan;
using korlan::RacePlanDialog;
using korlan::RaceRequest;
using korlan::SearchControl;
using korlan::Strategy;

// Lets Strategy travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Strategy)

namespace {

// Motor distance is the first slider plus the second stretch: 1100 + (2700-1700) = 2100 m. The
// flying lap gives 600 + 700 = 1300 m and the faster one 700 + 900 = 1600 m.
const Strategy FirstLapStrategy{1100, 1700, 2700};
const Strategy FlyingLapStrategy{600, 1500, 2200};
const Strategy FasterFlyingLapStrategy{700, 1400, 2300};

// Fills one lap's figures, taking the motor distance from the strategy.
RaceLap Lap(Strategy strategy, int lapTime, double fuel) {
    RaceLap lap;
    lap.strategy = strategy;
    lap.lapTime = lapTime;
    lap.motorDistance = strategy.MotorDistance();
    lap.fuel = fuel;
    return lap;
}

// The plan a planner would give for the request, on a lap of 3289 m.
RacePlan PlanFor(const RaceRequest& request) {
    // For 6 laps: distance 19734 m and time limit 19734 / (25/3.6) = 2841.696 s. Race time is 460
    // + 5×470 = 2810 s, motor distance 2100 + 5×1300 = 8600 m and fuel 5.25 + 5×3.5 = 22.75, or
    // 1.153 per km.
    RacePlan plan;
    plan.feasible = true;
    plan.laps = request.laps;
    plan.raceDistance = 3289.0 * request.laps;
    plan.timeLimit = plan.raceDistance / (request.minAverageKmh / 3.6);
    plan.firstLap = Lap(FirstLapStrategy, 460, 5.25);
    // Flying laps are stored as pairs of a lap count and the lap, so one entry covers five
    // identical laps. A one-lap race has none.
    if (request.laps > 1) {
        plan.flyingLaps = {{request.laps - 1, Lap(FlyingLapStrategy, 470, 3.5)}};
    }
    plan.raceTime = 460 + (request.laps - 1) * 470;
    plan.raceAverageKmh = plan.raceDistance / static_cast<double>(plan.raceTime) * 3.6;
    // The lap count is widened to 64 bits before it multiplies the motor distance.
    plan.motorDistance = FirstLapStrategy.MotorDistance() +
                         std::int64_t{request.laps - 1} * FlyingLapStrategy.MotorDistance();
    plan.fuel = 5.25 + (request.laps - 1) * 3.5;
    plan.fuelPerKm = plan.fuel / (plan.raceDistance / 1000.0);
    return plan;
}

// Six laps whose flying laps mix two strategies: laps 2 and 3 faster, 4 to 6 as PlanFor's.
RacePlan MixedPlan(const RaceRequest& request) {
    RacePlan plan = PlanFor(request);
    // Laps 2-3 use the faster strategy and laps 4-6 the usual one.
    plan.flyingLaps = {{2, Lap(FasterFlyingLapStrategy, 450, 4.0)},
                       {3, Lap(FlyingLapStrategy, 470, 3.5)}};
    // These give 460 + 900 + 1410 = 2770 s, 2100 + 3200 + 3900 = 9200 m and 5.25 + 8 + 10.5 =
    // 23.75 fuel, the totals row listsAndAppliesAMix expects.
    plan.raceTime = 460 + 2 * 450 + 3 * 470;
    plan.raceAverageKmh = plan.raceDistance / static_cast<double>(plan.raceTime) * 3.6;
    plan.motorDistance = 2100 + 2 * 1600 + 3 * 1300;
    plan.fuel = 5.25 + 2 * 4.0 + 3 * 3.5;
    plan.fuelPerKm = plan.fuel / (plan.raceDistance / 1000.0);
    return plan;
}

// PlanFor's race driven as one drive: lap 1 crosses its end line at 35 km/h, each lap after it
// 0.1 km/h faster.
RacePlan DrivePlan(const RaceRequest& request) {
    RacePlan plan = PlanFor(request);
    // Speeds are kept in m/s, hence the division by 3.6; the table shows them in km/h.
    plan.firstLap.startSpeed = 1.65 / 3.6;
    plan.firstLap.endSpeed = 35.0 / 3.6;
    plan.flyingLaps.clear();
    // Each flying lap gets its own entry with a count of 1 and starts at the speed the lap before
    // ended on. Lap 6 thus ends at 35 + 0.1×5 = 35.5 km/h.
    for (int lap = 2; lap <= request.laps; ++lap) {
        RaceLap flying = Lap(FlyingLapStrategy, 470, 3.5);
        flying.startSpeed = (35.0 + 0.1 * (lap - 2)) / 3.6;
        flying.endSpeed = (35.0 + 0.1 * (lap - 1)) / 3.6;
        plan.flyingLaps.push_back({1, flying});
    }
    return plan;
}

// Which plan is returned is chosen by its flags. mixed wins over drive, and with neither set it is
// PlanFor.
struct RecordingPlanner {
    // Shared, so the copy inside the search function writes to the same optional the test reads.
    std::shared_ptr<std::optional<RaceRequest>> asked =
        std::make_shared<std::optional<RaceRequest>>();
    bool feasible = true;
    bool mixed = false;
    bool drive = false;

    [[nodiscard]] RacePlanDialog::Search search() const {
        // Captures a copy of the planner, so its flags must be set before search() is called.
        return [*this](const ModGlobal&, int, const RaceRequest& request, const SearchControl&) {
            *asked = request;
            RacePlan plan = mixed   ? MixedPlan(request)
                            : drive ? DrivePlan(request)
                                    : PlanFor(request);
            plan.feasible = feasible;
            return plan;
        };
    }
};

// Clicks Plan and processes events until planning stops, giving up after 60000 ms.
bool PlanAndWait(RacePlanDialog& dialog) {
    dialog.parts().plan->click();
    return QTest::qWaitFor([&dialog] { return !dialog.isPlanning(); }, 60000);
}

// Texts of every cell in one row; each cell must hold an item.
QStringList Row(const QTableWidget* table, int row) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        cells << table->item(row, column)->text();
    }
    return cells;
}

} // namespace

class RacePlanDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    // Path of the 3289-point circuit that every StartedWindow loads.
    QString level_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        level_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289));
    }

    // A race driven as one drive shows where each lap crosses its end line.
    void showsTheCrossingSpeeds() {
        const StartedWindow w(level_);
        RecordingPlanner planner;
        planner.drive = true;
        RacePlanDialog dialog(*w.state, w.c(), LightCar(), w.frmMain->window(), planner.search());
        QVERIFY(PlanAndWait(dialog));
        const QTableWidget* table = dialog.parts().table;
        // After the lap's figures and what it burns.
        QCOMPARE(table->horizontalHeaderItem(9)->text(), QStringLiteral("Crosses line at"));
        QCOMPARE(Row(table, 0).mid(0, 6), QStringList({"1", "standing", "1100 / 1700 / 2700 m",
                                                       "460 s", "2100 m", "5.250"}));
        // Lap 1 ends at 35.0 km/h and lap 6 at 35.5 km/h.
        QCOMPARE(table->item(0, 9)->text(), QStringLiteral("35.0 km/h"));
        QCOMPARE(Row(table, 5).mid(0, 6),
                 QStringList({"6", "flying", "600 / 1500 / 2200 m", "470 s", "1300 m", "3.500"}));
        QCOMPARE(table->item(5, 9)->text(), QStringLiteral("35.5 km/h"));
        QCOMPARE(Row(table, 6).mid(0, 6),
                 QStringList({"Race total", "", "", "2810 s", "8600 m", "22.750"}));
        // The totals row leaves the crossing speed empty.
        QCOMPARE(table->item(6, 9)->text(), QString());
    }

    // The plan shows lap by lap, with the totals and the time to spare on the limit.
    void showsThePlan() {
        const StartedWindow w(level_);
        RecordingPlanner planner;
        RacePlanDialog dialog(*w.state, w.c(), LightCar(), w.frmMain->window(), planner.search());
        const RacePlanDialog::Parts& p = dialog.parts();
        // Defaults are 6 laps, a minimum average of 25 and a minimum speed of 15. Both apply
        // buttons stay off until there is a plan.
        QCOMPARE(p.laps->value(), 6);
        QCOMPARE(p.minAverage->text(), QStringLiteral("25"));
        QCOMPARE(p.minSpeed->text(), QStringLiteral("15"));
        QVERIFY(!p.applyFirstLap->isEnabled() && !p.applyFlyingLap->isEnabled());
        // A changed minimum speed must reach the request, as 12.5 below shows.
        p.minSpeed->setText(QStringLiteral("12.5"));
        QVERIFY(PlanAndWait(dialog));

        QVERIFY(*planner.asked);
        const RaceRequest& asked = **planner.asked;
        QCOMPARE(asked.laps, 6);
        QCOMPARE(asked.minAverageKmh, 25.0);
        QCOMPARE(asked.minSpeedKmh, 12.5);
        QCOMPARE(asked.car, LightCar());

        // What each lap burns on the window's circuit, the laps one after the other: every lap
        // ends with the engine off, so each crosses its line with it off.
        const int lapLimit = korlan::LapLimitOf(*w.state);
        // The first lap is run with the first-lap box set (1) and the flying laps without it (0).
        // This is the same energy the dialog's burned columns must show.
        const korlan::LapEnergy first =
            korlan::LapEnergyOf(*w.state, FirstLapStrategy, 1, lapLimit, LightCar());
        const korlan::LapEnergy flying =
            korlan::LapEnergyOf(*w.state, FlyingLapStrategy, 0, lapLimit, LightCar());
        QVERIFY(!first.engineOnAtEnd && !flying.engineOnAtEnd);
        korlan::LapEnergy race = first;
        const auto burned = [](const korlan::LapEnergy& energy) {
            return QStringList{QStringLiteral("%1 s").arg(energy.engineOnSeconds),
                               QString::number(energy.engineStarts),
                               QString::number(energy.fuelBurned, 'f', 3)};
        };
        QTableWidget* table = p.table;
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(Row(table, 0), QStringList({"1", "standing", "1100 / 1700 / 2700 m", "460 s",
                                             "2100 m", "5.250"}) +
                                    burned(first));
        for (int row = 1; row < 6; ++row) {
            QCOMPARE(Row(table, row),
                     QStringList({QString::number(row + 1), "flying", "600 / 1500 / 2200 m",
                                  "470 s", "1300 m", "3.500"}) +
                         burned(flying));
            // Sums each flying lap into the race total, in row order.
            race += flying;
        }
        QCOMPARE(Row(table, 6),
                 QStringList({"Race total", "", "", "2810 s", "8600 m", "22.750"}) + burned(race));
        QCOMPARE(race.engineStarts, 12); // the standing start, and twice a flying lap
        // 6 laps of 3289 m at 25 km/h: 2841.696 s allowed, 31.696 to spare; 22.75 over
        // 19.734 km.
        QCOMPARE(p.totals->text(),
                 QStringLiteral("Race: 6 laps, 19.734 km in 2810 s (46 min 50 s); average "
                                "25.28 km/h.\nTime limit 2841.7 s at the minimum average: "
                                "31.7 s to spare.\nFuel figure for the race: 22.750 in all, "
                                "1.153 per km.\nFuel burned: %1 in all, %2 per km; the engine "
                                "runs %3 s and starts %4 times.")
                     .arg(race.fuelBurned, 0, 'f', 3)
                     .arg(race.fuelBurned / 19.734, 0, 'f', 3)
                     .arg(race.engineOnSeconds)
                     .arg(race.engineStarts));
        QVERIFY(p.applyFirstLap->isEnabled() && p.applyFlyingLap->isEnabled());

        // New limits forget the plan.
        p.laps->setValue(1);
        QVERIFY(!dialog.plan());
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!p.applyFirstLap->isEnabled());
        // One lap has no flying lap to apply.
        QVERIFY(PlanAndWait(dialog));
        // One lap shows one lap row plus the totals row.
        QCOMPARE(table->rowCount(), 2);
        QVERIFY(p.applyFirstLap->isEnabled());
        QVERIFY(!p.applyFlyingLap->isEnabled());
    }

    // Limits that are no numbers, or a minimum average of 0, are not planned for.
    void refusesBadLimits_data() {
        QTest::addColumn<QString>("minAverage");
        QTest::addColumn<QString>("minSpeed");
        QTest::addColumn<QString>("message");
        // Each row puts one bad value in a limit field and gives the message naming it.
        QTest::newRow("average of 0") << "0"
                                      << "15"
                                      << "Minimum average speed: must be above 0";
        QTest::newRow("comma") << "25,5"
                               << "15"
                               << "Minimum average speed: is not a number (use . as the decimal "
                                  "point)";
        QTest::newRow("negative speed") << "25"
                                        << "-1"
                                        << "Minimum speed: must be at least 0";
        QTest::newRow("too fast") << "250"
                                  << "15"
                                  << "Minimum average speed: must be at most 100";
    }
    void refusesBadLimits() {
        QFETCH(QString, minAverage);
        QFETCH(QString, minSpeed);
        QFETCH(QString, message);
        const StartedWindow w(level_);
        RecordingPlanner planner;
        RacePlanDialog dialog(*w.state, w.c(), Car{}, w.frmMain->window(), planner.search());
        dialog.parts().minAverage->setText(minAverage);
        dialog.parts().minSpeed->setText(minSpeed);
        // Checking happens before any search: planning never starts, and the planner is never
        // asked.
        dialog.startPlanning();
        QVERIFY(!dialog.isPlanning());
        QVERIFY(!*planner.asked);
        QCOMPARE(dialog.parts().message->text(), message);
        QCOMPARE(dialog.parts().minAverage->text(), minAverage); // left as typed
    }

    void noPlan() {
        const StartedWindow w(level_);
        RecordingPlanner planner;
        // An infeasible answer leaves no plan; the message names the lap count and suggests
        // lowering the limits.
        planner.feasible = false;
        RacePlanDialog dialog(*w.state, w.c(), Car{}, w.frmMain->window(), planner.search());
        QVERIFY(PlanAndWait(dialog));
        QVERIFY(!dialog.plan());
        QCOMPARE(dialog.parts().table->rowCount(), 0);
        QCOMPARE(dialog.parts().message->text(),
                 QStringLiteral("No plan finishes 6 laps within the time limit; try a lower "
                                "minimum average or minimum speed."));
        QVERIFY(!dialog.parts().applyFirstLap->isEnabled());
    }

    // Each button sets "First Lap" to its lap and moves the sliders to the lap's strategy
    // through their change events; the window then shows that lap, driven by its car.
    void applyALap_data() {
        QTest::addColumn<Strategy>("start");
        QTest::addColumn<int>("startBox");
        QTest::addColumn<int>("lap"); // 1 = first, 0 = flying
        // How many entries the window's trace records while the apply runs.
        QTest::addColumn<int>("events");
        QTest::newRow("first lap from start-up") << Strategy{0, 0, 0} << 1 << 1 << 3;
        QTest::newRow("first lap ticks the box") << Strategy{200, 300, 400} << 0 << 1 << 3;
        QTest::newRow("flying lap unticks the box") << Strategy{0, 0, 0} << 1 << 0 << 3;
        QTest::newRow("flying lap already there, box ticked") << FlyingLapStrategy << 1 << 0 << 2;
        QTest::newRow("only the middle slider moves") << Strategy{600, 1000, 2200} << 0 << 0 << 1;
    }
    void applyALap() {
        QFETCH(Strategy, start);
        QFETCH(int, startBox);
        QFETCH(int, lap);
        QFETCH(int, events);
        const StartedWindow w(level_);
        const korlan::MainControls& c = w.c();
        w.frmMain->setCar(LightCar());
        fixture::UserMovesTo(c, start);
        // Sets the first-lap box before the dialog is built, so each row starts from its own box
        // state.
        c.chkFirstLap->setValue(startBox);
        RacePlanDialog dialog(*w.state, c, w.frmMain->car(), w.frmMain->window(),
                              RecordingPlanner().search());
        dialog.show();
        QVERIFY(PlanAndWait(dialog));
        const Strategy target = lap == 1 ? FirstLapStrategy : FlyingLapStrategy;
        // The lap limit is the second deactivation slider's maximum.
        const int lapLimit = c.hscrDeactivation2->max();
        // The captions the window should show are found by replaying the slider moves from start
        // to target, on the lap the button selects.
        const korlan::PlanOutcome expected = korlan::ReplayPlan(
            *w.state, lap, lapLimit, korlan::SliderPlan(start, target, lapLimit), LightCar());

        // Clears the trace so that only the apply's events are counted.
        w.frmMain->trace() = {};
        (lap == 1 ? dialog.parts().applyFirstLap : dialog.parts().applyFlyingLap)->click();
        QCOMPARE(c.chkFirstLap->value(), lap);
        QCOMPARE(SliderValues(c), target);
        QCOMPARE(korlan::StrategyOf(*w.state), target);
        QCOMPARE(w.frmMain->trace().events.size(), events);
        QCOMPARE(w.frmMain->trace().simulatedStrategies.back(), target);
        // The first step's speed must be the car's start speed for a standing (1) or flying (0)
        // lap.
        QCOMPARE(w.state->StepSpeed(1), LightCar().StartSpeed(lap));
        QCOMPARE(Captions(c), Captions(expected));
        // Applying does not close the dialog.
        QVERIFY(dialog.isVisible());
    }

    // Flying laps of two strategies: each row shows its lap's, and "Apply flying lap" applies
    // the selected row's, or the first flying lap's when the selection is no flying lap.
    void listsAndAppliesAMix_data() {
        // Rows 1-2 are the faster laps 2-3 and rows 3-5 are laps 4-6. Row 0 (lap 1) and row 6 (the
        // totals) are no flying lap, so they fall back to the first flying lap's strategy.
        QTest::addColumn<int>("selectedRow"); // -1: none
        QTest::addColumn<Strategy>("applied");
        QTest::addColumn<QString>("laps");
        QTest::newRow("nothing selected") << -1 << FasterFlyingLapStrategy << "flying laps 2 to 3";
        QTest::newRow("lap 1 selected") << 0 << FasterFlyingLapStrategy << "flying laps 2 to 3";
        QTest::newRow("lap 3") << 2 << FasterFlyingLapStrategy << "flying laps 2 to 3";
        QTest::newRow("lap 4") << 3 << FlyingLapStrategy << "flying laps 4 to 6";
        QTest::newRow("lap 6") << 5 << FlyingLapStrategy << "flying laps 4 to 6";
        QTest::newRow("the totals") << 6 << FasterFlyingLapStrategy << "flying laps 2 to 3";
    }
    void listsAndAppliesAMix() {
        QFETCH(int, selectedRow);
        QFETCH(Strategy, applied);
        QFETCH(QString, laps);
        const StartedWindow w(level_);
        const korlan::MainControls& c = w.c();
        RecordingPlanner planner;
        planner.mixed = true;
        RacePlanDialog dialog(*w.state, c, w.frmMain->car(), w.frmMain->window(), planner.search());
        QVERIFY(PlanAndWait(dialog));
        QTableWidget* table = dialog.parts().table;
        QCOMPARE(table->rowCount(), 7);
        // The laps' plans and classic figures; what they burn is showsThePlan's.
        for (int row = 1; row < 6; ++row) {
            // Rows 1 and 2 hold laps 2 and 3, the faster strategy.
            const bool faster = row < 3;
            QCOMPARE(Row(table, row).mid(0, 6),
                     QStringList({QString::number(row + 1), "flying",
                                  faster ? "700 / 1400 / 2300 m" : "600 / 1500 / 2200 m",
                                  faster ? "450 s" : "470 s", faster ? "1600 m" : "1300 m",
                                  faster ? "4.000" : "3.500"}));
        }
        QCOMPARE(Row(table, 6).mid(0, 6),
                 QStringList({"Race total", "", "", "2770 s", "9200 m", "23.750"}));
        if (selectedRow >= 0) {
            table->selectRow(selectedRow);
        }
        dialog.parts().applyFlyingLap->click();
        // A flying lap clears the first-lap box, and the message names the laps whose strategy was
        // applied.
        QCOMPARE(c.chkFirstLap->value(), 0);
        QCOMPARE(SliderValues(c), applied);
        QVERIFY(dialog.parts().message->text().startsWith(
            QStringLiteral("The window now runs the ") + laps));
    }

    void cancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        // Cancelling through the button, through Esc, and by destroying the dialog while it plans.
        QTest::newRow("dialog destroyed") << "destroyed";
    }
    void cancel() {
        QFETCH(QString, how);
        const StartedWindow w(level_);
        // Shared, so the flag survives the dialog being destroyed and can still be read at the
        // end.
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        const auto slowPlanner = [stopped](const ModGlobal&, int, const RaceRequest& request,
                                           const SearchControl& control) {
            // A progress of 0.75 shows as 750 on the bar, which the test waits for.
            control.progress(0.75);
            while (!control.cancel->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            *stopped = true;
            RacePlan plan = PlanFor(request);
            // A cancelled plan is not kept: there is no plan and Apply stays off.
            plan.cancelled = true; // not proven best: not offered
            return plan;
        };
        auto dialog = std::make_unique<RacePlanDialog>(*w.state, w.c(), Car{}, w.frmMain->window(),
                                                       slowPlanner);
        const RacePlanDialog::Parts& p = dialog->parts();
        dialog->show();
        p.plan->click();
        QVERIFY(dialog->isPlanning());
        QVERIFY(!p.plan->isEnabled() && !p.laps->isEnabled());
        QTRY_VERIFY(p.progress->isVisible() && p.cancel->isVisible());
        QTRY_COMPARE(p.progress->value(), 750);
        if (how == "Cancel") {
            p.cancel->click();
            QTRY_VERIFY(!dialog->isPlanning());
            QCOMPARE(p.message->text(), QStringLiteral("Planning cancelled."));
            QVERIFY(!dialog->plan());
            QVERIFY(!p.applyFirstLap->isEnabled());
            QVERIFY(p.plan->isEnabled());
        } else if (how == "Esc") {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            // Checked at once, not retried: Esc has stopped planning by the time keyClick returns.
            QVERIFY(!dialog->isPlanning());
            QVERIFY(!dialog->isVisible());
        } else {
            // Destroying the dialog mid-search must still stop the search, which the flag below
            // shows.
            dialog.reset();
        }
        // In each case the search function saw the cancel flag and returned.
        QVERIFY(stopped->load());
    }

    void menuOpensTheDialog() {
        const StartedWindow w(level_);
        auto* entry = w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuRacePlan"));
        QVERIFY(entry);
        entry->trigger();
        QPointer<RacePlanDialog> dialog = w.frmMain->window()->findChild<RacePlanDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(!dialog->isPlanning());
        // Esc closes the dialog and it is then deleted, which turns the QPointer null. QTRY
        // retries, since the deletion can come later through the event loop.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
    }
};

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(RacePlanDialogTest)
#include "raceplandialog_test.moc"
