/*
 * Tests the pulse plan dialog against a live main window on a short hill circuit that initTestCase
 * writes once for every test. Most tests open the dialog from the window's menu and run its real
 * search. Others build the dialog with a search function of their own to script cancelling,
 * throwing and lower bounds. Find starts a search that runs while the event loop keeps turning, so
 * each test polls isSearching before it reads the results. The results land in the Parts labels,
 * the chart and the Apply button. The window's sliders and captions are checked to stay as they
 * were unless Apply is pressed.
 */
#include "mainwindowfixture.h"

#include "energytext.h"
#include "formwindow.h"
#include "lapenergy.h"
#include "numberfield.h"
#include "pulseplanchart.h"
#include "pulseplandialog.h"
#include "slider.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

using fixture::Captions;
using fixture::SliderValues;
using fixture::StartedWindow;
using fixture::UserMovesTo;
using korlan::ModGlobal;
using korlan::OptimiseRequest;
using korlan::PulsePlan;
using korlan::PulsePlanDialog;
using korlan::PulseResult;
using korlan::SearchControl;
using korlan::Strategy;

namespace {

// Gathers a column's label texts in row order, so that a whole column can be compared as one list.
// Every pointer in the array is dereferenced, so each row's label must exist.
QStringList Column(const std::array<QLabel*, PulsePlanDialog::Rows>& labels) {
    QStringList texts;
    for (const QLabel* label : labels) {
        texts << label->text();
    }
    return texts;
}

// Clicks Find and keeps processing events until the search reports it has stopped, for at most
// 120000 ms. It returns false on timeout, so a stuck search fails the QVERIFY instead of hanging
// the run.
bool FindAndWait(PulsePlanDialog& dialog) {
    dialog.parts().find->click();
    return QTest::qWaitFor([&dialog] { return !dialog.isSearching(); }, 120000);
}

// Opens the dialog the way a user does, through the window's menu action found by object name. It
// then looks the dialog up as a child of the window; findChild gives null when there is none,
// which the callers check.
PulsePlanDialog* OpenFromTheMenu(const StartedWindow& w) {
    w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuPulsePlan"))->trigger();
    return w.frmMain->window()->findChild<PulsePlanDialog*>();
}

} // namespace

class PulsePlanDialogTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the circuit file stays on disk for every test slot.
    QTemporaryDir folder_;
    // Path of the hill circuit that each StartedWindow loads.
    QString hill_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // A short lap over a hill, so that where the pulses go matters.
        fixture::Points points;
        // There are 100 points spaced 1200/99, about 12.1 m, apart. Height climbs 4 per point to
        // 196 at points 49 and 50, then falls back to 0 at the last point.
        for (int i = 0; i < 100; ++i) {
            const double x = 1200.0 * i / 99.0;
            const double h = i < 50 ? 4.0 * i : 4.0 * (99 - i);
            points.push_back({x, 0.0, h});
        }
        hill_ = fixture::WriteCircuit(folder_, points, QStringLiteral("hill.cir"));
    }

    // From the menu, over the window: the race's limits, two pulses searched, the answer's lap
    // drawn and its figures beside the window's, exact for two pulses.
    void findsTwoPulsesOverTheWindow() {
        const StartedWindow w(hill_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        // Engine stretches of 0-500 and 700-1150 m, as the slider strategy for a two-stretch plan.
        UserMovesTo(w.c(), Strategy::Metres(500, 700, 1150));
        // Slider values and captions from before the dialog opened; the end of the test shows the
        // search left the window untouched.
        const Strategy before = SliderValues(w.c());
        const QStringList windowCaptions = Captions(w.c());
        QPointer<PulsePlanDialog> dialog = OpenFromTheMenu(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Pulse Plan"));
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(dialog->isVisible());
        const PulsePlanDialog::Parts& p = dialog->parts();
        // The dialog opens with a minimum average of 25 and a minimum speed of 15.
        QCOMPARE(p.minAverage->value(), 25.0);
        QCOMPARE(p.minSpeed->value(), 15.0);
        // There are nine choices, the last being "automatic"; index 1 is a limit of two pulses.
        QCOMPARE(p.pulses->count(), 9);
        QCOMPARE(p.pulses->itemText(8), QStringLiteral("automatic"));
        p.pulses->setCurrentIndex(1);
        QCOMPARE(dialog->mostPulses(), 2);

        QVERIFY(FindAndWait(*dialog));
        QVERIFY(dialog->result() && dialog->result()->feasible);
        const PulseResult& result = *dialog->result();
        // The search may use fewer pulses than the limit allows.
        QVERIFY(result.plan.pulses() >= 1 && result.plan.pulses() <= 2);
        // With two pulses the answer is marked proven, which the gap line below reports.
        QVERIFY(result.proven);
        QCOMPARE(p.pulse[PulsePlanDialog::MotorDistance]->text(),
                 QStringLiteral("%1 m").arg(result.motorDistance));
        // The engine-on seconds beside the metres, and the fuel they burn: the plan's lap on
        // its own.
        const korlan::PresentLap lap = w.frmMain->presentLap();
        // Recomputes the plan's energy on the window's present lap, with its first-lap box, lap
        // limit and car. The dialog's texts must equal the shared formatting of this figure.
        const korlan::LapEnergy energy =
            korlan::LapEnergyOf(*lap.track, result.plan, lap.firstLapBox, lap.lapLimit, lap.car);
        QCOMPARE(p.pulse[PulsePlanDialog::EngineOnTime]->text(), korlan::EngineOnText(energy));
        QVERIFY(p.pulse[PulsePlanDialog::EngineOnTime]->text().endsWith(QStringLiteral("starts")));
        QCOMPARE(p.pulse[PulsePlanDialog::Burned]->text(), korlan::FuelBurnedText(energy));
        // A "-" marks an empty cell; after a feasible search both columns must be filled in every
        // row.
        QVERIFY(!Column(p.pulse).contains(QStringLiteral("-")));
        QVERIFY(!Column(p.window).contains(QStringLiteral("-")));
        QCOMPARE(p.gap->text(), QStringLiteral("Gap to the bound: proven the least"));
        // The chart shades one stretch per pulse of the plan.
        QCOMPARE(p.chart->shadedStretches(), static_cast<int>(result.plan.pulses()));
        // The window's column is the window's lap; the window has not moved.
        QCOMPARE(p.window[PulsePlanDialog::AverageSpeed]->text(), windowCaptions[0].trimmed());
        QCOMPARE(p.window[PulsePlanDialog::Fuel]->text(), windowCaptions[2].trimmed());
        QCOMPARE(SliderValues(w.c()), before);
        QCOMPARE(Captions(w.c()), windowCaptions);

        // New limits forget the answer.
        p.minAverage->setValue(26.0);
        QVERIFY(!dialog->result());
        QCOMPARE(p.pulse[PulsePlanDialog::Fuel]->text(), QStringLiteral("-"));
        QCOMPARE(p.chart->shadedStretches(), 0);
        dialog->parts().close->click();
    }

    // The pulse plan of the window's own strategy runs the window's lap: the same figures.
    void theStrategysPlanShowsTheWindowsFigures_data() {
        // Each row is a slider strategy whose plan is shown without a search.
        QTest::addColumn<Strategy>("strategy");
        QTest::newRow("two stretches") << Strategy::Metres(500, 700, 1150);
        // Equal metres mean a single stretch from the line to 700 m.
        QTest::newRow("one stretch") << Strategy::Metres(700, 700, 700);
        // A single stretch ending at 150 m, on the rising side of the hill.
        QTest::newRow("stops on the hill") << Strategy::Metres(150, 150, 150);
    }
    void theStrategysPlanShowsTheWindowsFigures() {
        QFETCH(Strategy, strategy);
        const StartedWindow w(hill_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        UserMovesTo(w.c(), strategy);
        // Confirms the sliders took the values exactly, so the plan below is built from what the
        // window really runs.
        QCOMPARE(SliderValues(w.c()), strategy);
        QPointer<PulsePlanDialog> dialog = OpenFromTheMenu(w);
        QVERIFY(dialog);
        const PulsePlan plan = korlan::PlanOf(strategy);
        // Shows a given plan directly, filling the pulse column as a search result would.
        dialog->showPlan(plan);
        const PulsePlanDialog::Parts& p = dialog->parts();
        // The same strategy must give identical figures in the plan's column and the window's
        // column, row by row.
        QCOMPARE(Column(p.pulse), Column(p.window));
        QStringList shown;
        // Caption order is average speed, motor time, then fuel.
        for (const QString& caption : Captions(w.c())) {
            shown << caption.trimmed();
        }
        QCOMPARE(p.pulse[PulsePlanDialog::AverageSpeed]->text(), shown[0]);
        QCOMPARE(p.pulse[PulsePlanDialog::MotorTime]->text(), shown[1]);
        QCOMPARE(p.pulse[PulsePlanDialog::Fuel]->text(), shown[2]);
        QCOMPARE(p.pulse[PulsePlanDialog::MotorDistance]->text(),
                 QStringLiteral("%1 m").arg(plan.MotorDistance()));
        // A plan the sliders take goes back to them unchanged.
        QVERIFY(p.apply->isEnabled());
        // Applying a plan taken from the sliders must write back the very same three values.
        dialog->apply();
        QCOMPARE(SliderValues(w.c()), strategy);
    }

    // Only a plan of at most two stretches, the first from the line, is a slider strategy.
    void sliderStrategies() {
        using Stretches = std::vector<korlan::PulseStretch>;
        // The first stretch's end becomes the first slider, and the second stretch's start and end
        // become the other two: {0,83},{629,1440} gives 83, 629, 1440.
        QCOMPARE(PulsePlanDialog::SliderStrategyOf(PulsePlan{Stretches{{0, 83}, {629, 1440}}}),
                 std::optional(Strategy::Metres(83, 629, 1440)));
        // A lone stretch puts its end on all three sliders.
        QCOMPARE(PulsePlanDialog::SliderStrategyOf(PulsePlan{Stretches{{0, 83}}}),
                 std::optional(Strategy::Metres(83, 83, 83)));
        // A plan whose first stretch does not start at 0 has no slider strategy, and neither does
        // one with three stretches.
        QVERIFY(!PulsePlanDialog::SliderStrategyOf(PulsePlan{Stretches{{10, 83}}}));
        QVERIFY(!PulsePlanDialog::SliderStrategyOf(
            PulsePlan{Stretches{{0, 83}, {100, 200}, {300, 400}}}));
    }

    // Cancel keeps the best plan found so far and says it is no more than that.
    void cancelKeepsTheBestSoFar() {
        const StartedWindow w(hill_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        // Three stretches with a motor distance of 200+100+50 = 350 m.
        const PulsePlan soFar{{{0, 200}, {600, 700}, {900, 950}}};
        // Built directly with a lap provider, a default car, the window as parent and a scripted
        // search. The search blocks until cancelled and then returns a partial answer.
        PulsePlanDialog dialog(
            [&w] { return w.frmMain->presentLap(); }, korlan::Car{}, w.frmMain->window(),
            [soFar](const ModGlobal& /*track*/, int /*lapLimit*/, const OptimiseRequest& /*r*/,
                    int mostPulses, const SearchControl& control, double /*boundSeconds*/) {
                // Polls the cancel flag every 5 ms, so the search ends only through cancelSearch.
                while (!control.cancel->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                PulseResult result;
                // Counts as feasible only when the dialog asked for three pulses, which index 2
                // below selects.
                result.feasible = mostPulses == 3;
                result.cancelled = true;
                result.plan = soFar;
                result.motorDistance = soFar.MotorDistance();
                // A bound of 300 against 350 m gives a gap of (350-300)/350 = 14.3 %, the text
                // checked below.
                result.lowerBound = 300;
                return result;
            });
        const PulsePlanDialog::Parts& p = dialog.parts();
        p.pulses->setCurrentIndex(2);
        dialog.show();
        p.find->click();
        // The search is still running right after the click, and Find is disabled until it ends.
        QVERIFY(dialog.isSearching());
        QVERIFY(!p.find->isEnabled());
        // Sets the flag the search loop polls; the wait below lets the search return and its
        // result arrive.
        dialog.cancelSearch();
        QVERIFY(QTest::qWaitFor([&dialog] { return !dialog.isSearching(); }, 10000));
        QCOMPARE(p.message->text(),
                 QStringLiteral("Search cancelled: the best plan found so far."));
        QCOMPARE(p.plan->text(), QStringLiteral("Engine on: 0-200, 600-700, 900-950 m"));
        QCOMPARE(p.gap->text(),
                 QStringLiteral("Gap to the bound: within 14.3 % of the best possible"));
        // All three stretches are drawn. Apply stays off because SliderStrategyOf refuses a
        // three-stretch plan.
        QCOMPARE(p.chart->shadedStretches(), 3);
        QVERIFY(!p.apply->isEnabled());
    }

    // A search that throws (here: a thread that cannot start) leaves the dialog saying so, with
    // Find ready for the next search.
    void aFailedSearchSaysWhatFailed() {
        const StartedWindow w(hill_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        // Captured by reference, so the same dialog can see a failing search and then a succeeding
        // one.
        bool fails = true;
        PulsePlanDialog dialog(
            [&w] { return w.frmMain->presentLap(); }, korlan::Car{}, w.frmMain->window(),
            [&fails](const ModGlobal& /*track*/, int /*lapLimit*/, const OptimiseRequest& /*r*/,
                     int /*mostPulses*/, const SearchControl& /*control*/, double /*bound*/) {
                if (fails) {
                    // std::system_error puts the given text at the start of what(), and the
                    // library may append its own error text; only the start of the message is
                    // compared.
                    throw std::system_error(
                        std::make_error_code(std::errc::resource_unavailable_try_again),
                        "cannot start a search thread");
                }
                PulseResult result;
                result.feasible = true;
                result.plan = PulsePlan{{{0, 200}}};
                result.motorDistance = 200;
                return result;
            });
        const PulsePlanDialog::Parts& p = dialog.parts();
        dialog.show();
        QVERIFY(FindAndWait(dialog));
        QVERIFY(p.message->text().startsWith(
            QLatin1String("The search failed: cannot start a search thread")));
        // After the failure Find and the pulse choice are usable again, and there is no plan to
        // apply.
        QVERIFY(p.find->isEnabled());
        QVERIFY(p.pulses->isEnabled());
        QVERIFY(!p.apply->isEnabled());
        // Saves a picture of the failed state only when the environment names a folder.
        if (const QString folder = qEnvironmentVariable("KORLAN_DIALOG_PICTURES");
            !folder.isEmpty()) {
            QVERIFY(dialog.grab().save(folder + QStringLiteral("/pulseplan-failed.png")));
        }
        // The next search succeeds with one stretch from the line, which is a slider strategy, so
        // Apply turns on.
        fails = false;
        QVERIFY(FindAndWait(dialog));
        QCOMPARE(p.plan->text(), QStringLiteral("Engine on: 0-200 m"));
        QVERIFY(p.apply->isEnabled());
    }

    // Time for a lower bound is offered only where the answer is not proven (more than two
    // pulses), goes to the search, and the bound it gives makes the gap line.
    void timeForABoundGoesToTheSearch() {
        const StartedWindow w(hill_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        const PulsePlan plan{{{0, 200}, {600, 700}, {900, 950}}};
        // Records the pulse limit and bound time of each search, in order.
        std::vector<std::pair<int, double>> asked;
        PulsePlanDialog dialog(
            [&w] { return w.frmMain->presentLap(); }, korlan::Car{}, w.frmMain->window(),
            [&asked, plan](const ModGlobal& /*track*/, int /*lapLimit*/,
                           const OptimiseRequest& /*r*/, int mostPulses,
                           const SearchControl& /*control*/, double boundSeconds) {
                asked.emplace_back(mostPulses, boundSeconds);
                PulseResult result;
                result.feasible = true;
                result.plan = plan;
                result.motorDistance = plan.MotorDistance();
                // A bound is reported only when time was given for one. That makes the gap line
                // switch between "not known" and a percentage.
                if (boundSeconds > 0.0) {
                    result.lowerBound = 343;
                }
                return result;
            });
        const PulsePlanDialog::Parts& p = dialog.parts();
        dialog.show();
        QCOMPARE(p.pulses->currentText(), QStringLiteral("2"));
        // The two-pulse default is exact, so the bound choice is disabled and shows "none".
        QVERIFY(!p.bound->isEnabled());
        QCOMPARE(p.bound->currentText(), QStringLiteral("none"));
        p.pulses->setCurrentIndex(2);
        QVERIFY(p.bound->isEnabled());
        QVERIFY(FindAndWait(dialog));
        QCOMPARE(p.gap->text(), QStringLiteral("Gap to the bound: not known"));
        p.bound->setCurrentIndex(1);
        QCOMPARE(p.bound->currentText(), QStringLiteral("1 minute"));
        // Bound 343 against 350 m: (350-343)/350 = 2.0 %.
        QVERIFY(FindAndWait(dialog));
        QCOMPARE(p.gap->text(),
                 QStringLiteral("Gap to the bound: within 2.0 % of the best possible"));
        p.pulses->setCurrentIndex(1); // two pulses are exact: no time for a bound
        // The bound choice still reads "1 minute", but while it is disabled the search gets 0
        // seconds, as the last recorded pair shows.
        QVERIFY(!p.bound->isEnabled());
        QVERIFY(FindAndWait(dialog));
        const std::vector<std::pair<int, double>> expected{{3, 0.0}, {3, 60.0}, {2, 0.0}};
        QCOMPARE(asked, expected);
    }

    // The dialog at 100 % and 200 % zoom, for a look.
    void picturesForALook() {
        // Only writes pictures when a folder is given, and is skipped otherwise.
        if (qEnvironmentVariableIsEmpty("KORLAN_DIALOG_PICTURES")) {
            QSKIP("set KORLAN_DIALOG_PICTURES to a folder to write the dialog's pictures");
        }
        const QString folder = qEnvironmentVariable("KORLAN_DIALOG_PICTURES");
        // A fresh window per zoom, so each picture starts from the same state.
        for (const int percent : {100, 200}) {
            const StartedWindow w(hill_);
            QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
            w.frmMain->setZoomPercent(percent);
            UserMovesTo(w.c(), Strategy::Metres(500, 700, 1150));
            QPointer<PulsePlanDialog> dialog = OpenFromTheMenu(w);
            QVERIFY(dialog);
            QVERIFY(FindAndWait(*dialog));
            // Lets pending events such as repaints run before the grab.
            QTest::qWait(300);
            QVERIFY(dialog->grab().save(folder + QStringLiteral("/pulseplan-%1.png").arg(percent)));
            dialog->parts().close->click();
        }
    }
};

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(PulsePlanDialogTest)
#include "pulseplandialog_test.moc"
