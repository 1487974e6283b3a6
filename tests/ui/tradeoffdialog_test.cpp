/*
 * Tests the trade-off dialog over a started main window, giving it test searches in place of its
 * own. RecordingSearch answers at once with the fixed fronts of FrontFor and records each request
 * and lap limit. The slow searches report half progress, then wait for the cancel flag. Most tests
 * call compute, wait for it to finish, then check the chart's series and axes, the message text,
 * the mark for the present lap, the hover text, what a click applies to the window's sliders and
 * "First Lap" box, the progress bar, and cancelling by button, Escape or destruction. initTestCase
 * writes a 3289 m evenly spaced circuit that every test's window loads.
 */
#include "mainwindowfixture.h"

#include "checkbox.h"
#include "formwindow.h"
#include "lapenergy.h"
#include "numberfield.h"
#include "presentlap.h"
#include "tradeoffdialog.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using fixture::Captions;
using fixture::LightCar;
using fixture::SliderValues;
using fixture::StartedWindow;
using korlan::Car;
using korlan::FrontPoint;
using korlan::FrontRequest;
using korlan::ModGlobal;
using korlan::SearchControl;
using korlan::Strategy;
using korlan::TradeOffDialog;
using korlan::TradeOffFront;

// QTest::addColumn and QFETCH need Strategy registered as a metatype for the data-driven apply
// test.
Q_DECLARE_METATYPE(Strategy)

namespace {

// motorDistance is taken from the strategy itself, so a point never disagrees with its own
// strategy.
FrontPoint Point(int lapTime, Strategy strategy, double average, double fuel) {
    FrontPoint point;
    point.lapTime = lapTime;
    point.strategy = strategy;
    point.motorDistance = strategy.MotorDistance();
    point.averageSpeedKmh = average;
    point.fuel = fuel;
    return point;
}

// Two small fronts of strategies that fit a lap of 3289 m.
TradeOffFront FrontFor(int firstLapBox) {
    // firstLapBox 1 gives three points and any other value gives four; the dialog's message "3
    // first-lap and 4 flying-lap" and the axis bounds 23.7 to 32.9 km/h and 0.5 to 6.1 ml/km
    // checked below come from these numbers.
    TradeOffFront front;
    if (firstLapBox == 1) {
        front.points = {Point(380, {1400, 1900, 3000}, 31.2, 6.1),
                        Point(420, {1000, 1600, 2500}, 28.2, 4.4),
                        Point(470, {800, 1700, 2200}, 25.2, 3.1)};
    } else {
        front.points = {
            Point(360, {1100, 1800, 2900}, 32.9, 4.9), Point(400, {700, 1500, 2300}, 29.6, 3.6),
            Point(450, {300, 1200, 1800}, 26.3, 2.2), Point(500, {100, 1900, 2000}, 23.7, 0.5)};
    }
    return front;
}

// Answers at once, keeping what it was asked.
struct RecordingSearch {
    // The members are shared pointers because search() captures a copy of the struct. The copy
    // held by the dialog writes to the same vectors the test reads, and the mutex serialises
    // pushes from whichever thread runs the search.
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<FrontRequest>> requests =
        std::make_shared<std::vector<FrontRequest>>();
    std::shared_ptr<std::vector<int>> lapLimits = std::make_shared<std::vector<int>>();

    // Each call reports full progress, records the request and lap limit under the lock, and
    // answers with the front for the request's box. There is no waiting, so a compute finishes as
    // soon as both searches have run.
    [[nodiscard]] TradeOffDialog::Search search() const {
        return [*this](const ModGlobal&, int lapLimit, const FrontRequest& request,
                       const SearchControl& control) {
            control.progress(1.0);
            const std::scoped_lock hold(*lock);
            requests->push_back(request);
            lapLimits->push_back(lapLimit);
            return FrontFor(request.firstLapBox);
        };
    }
};

// compute only starts the work, so the event loop is spun until isComputing turns false. It
// returns false if that takes more than 60 seconds.
bool ComputeAndWait(TradeOffDialog& dialog) {
    dialog.compute();
    return QTest::qWaitFor([&dialog] { return !dialog.isComputing(); }, 60000);
}

// Where the chart draws a point, in the view's viewport.
QPoint OnScreen(const TradeOffDialog& dialog, QScatterSeries* series, QPointF value) {
    QChartView* view = dialog.parts().chart;
    // mapToPosition gives the point in chart item coordinates, mapToScene lifts it into the scene,
    // and mapFromScene brings it into the viewport, which is where QTest::mouseClick must aim.
    const QPointF inChart = view->chart()->mapToPosition(value, series);
    return view->mapFromScene(view->chart()->mapToScene(inChart));
}

} // namespace

class TradeOffDialogTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole test case, so the circuit file at level_ stays on disk for every test.
    QTemporaryDir folder_;
    QString level_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        level_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289));
    }

    // Both fronts are searched with the window's car, lap limit and the minimum speed typed, and
    // drawn as fuel figure against average speed.
    void chartsBothFronts() {
        const StartedWindow w(level_);
        RecordingSearch searches;
        // Only the injected search is used here, so every request the dialog makes lands in
        // searches.
        TradeOffDialog dialog(*w.state, w.c(), LightCar(), w.frmMain->window(), searches.search());
        const TradeOffDialog::Parts& p = dialog.parts();
        QCOMPARE(p.minSpeed->text(), QStringLiteral("15"));
        p.minSpeed->setText(QStringLiteral("12.5"));
        QVERIFY(ComputeAndWait(dialog));

        // The first-lap front is asked for first, then the flying one. Both carry the typed
        // minimum speed and the window's car, and both get the circuit's 3289 m as lap limit.
        QCOMPARE(searches.requests->size(), std::size_t{2});
        QCOMPARE((*searches.requests)[0].firstLapBox, 1);
        QCOMPARE((*searches.requests)[1].firstLapBox, 0);
        for (const FrontRequest& request : *searches.requests) {
            QCOMPARE(request.minSpeedKmh, 12.5);
            QCOMPARE(request.car, LightCar());
        }
        QCOMPARE(*searches.lapLimits, std::vector<int>({3289, 3289}));

        QVERIFY(dialog.fronts());
        // Pairs each series with the box value whose front it should show, so each plotted point
        // can be checked against FrontFor.
        const std::array<std::pair<QScatterSeries*, int>, 2> shown{
            {{p.firstLap, 1}, {p.flyingLap, 0}}};
        for (const auto& [series, box] : shown) {
            const TradeOffFront front = FrontFor(box);
            QCOMPARE(series->count(), int(front.points.size()));
            for (std::size_t i = 0; i < front.points.size(); ++i) {
                QCOMPARE(series->at(int(i)),
                         QPointF(front.points[i].averageSpeedKmh, front.points[i].fuel));
            }
        }
        QVERIFY(p.averageAxis->min() <= 23.7 && p.averageAxis->max() >= 32.9);
        QVERIFY(p.fuelAxis->min() <= 0.5 && p.fuelAxis->max() >= 6.1);
        QVERIFY(p.message->text().contains(QStringLiteral("3 first-lap and 4 flying-lap")));
        // No lap has run yet: nothing to mark.
        QCOMPARE(p.current->count(), 0);

        // A minimum speed that is no number cannot be computed.
        p.minSpeed->setText(QStringLiteral("fast"));
        // A speed that does not parse disables the button, and a direct compute() call is ignored
        // too. The request count still being 2 proves that no search ran.
        QVERIFY(!p.compute->isEnabled());
        dialog.compute();
        QVERIFY(!dialog.isComputing());
        QCOMPARE(searches.requests->size(), std::size_t{2});
    }

    // The window's present lap is marked where its figures put it.
    void marksThePresentLap() {
        const StartedWindow w(level_);
        // Moves the sliders so the window has a lap to mark; with no lap the mark series stays
        // empty.
        fixture::UserMovesTo(w.c(), {900, 1500, 2400});
        TradeOffDialog dialog(*w.state, w.c(), Car{}, w.frmMain->window(),
                              RecordingSearch().search());
        const TradeOffDialog::Parts& p = dialog.parts();
        QCOMPARE(p.current->count(), 1);
        // The figures are computed on a copy of the state. Comparing MotorTime afterwards checks
        // that the dialog's construction left the window's state unchanged.
        ModGlobal lap = *w.state;
        const korlan::LapFigureValues figures = korlan::LapFigures(lap);
        QCOMPARE(p.current->at(0), QPointF(figures.averageSpeedKmh, figures.fuel));
        QCOMPARE(w.state->MotorTime, lap.MotorTime); // the window's state is only read
    }

    // Hovering a point tells its strategy and figures.
    void hoverTellsThePoint() {
        const StartedWindow w(level_);
        TradeOffDialog dialog(*w.state, w.c(), Car{}, w.frmMain->window(),
                              RecordingSearch().search());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(ComputeAndWait(dialog));
        // Front 0, index 1 is the flying point {700, 1500, 2300}. The engine is on from 0 to 700 m
        // and from 1500 to 2300 m, so 700 + 800 = 1500 m, which is the "engine on for 1500 m" in
        // the text.
        const QString text = dialog.describe(0, 1);
        // Beside the point's figures, what its lap burns on the window's circuit, on its own.
        const korlan::LapEnergy energy = korlan::LapEnergyOf(
            *w.state, Strategy::Metres(700, 1500, 2300), 0, korlan::LapLimitOf(*w.state), Car{});
        QCOMPARE(energy.engineStarts, 2);
        QCOMPARE(text, QStringLiteral("Flying lap: engine off at 700 m, on at 1500 m, off at "
                                      "2300 m\nAverage speed 29.60 km/h, fuel figure 3.600 "
                                      "ml/km, lap time 400 s, engine on for 1500 m\nFuel burned "
                                      "%1 ml/km: engine on %2 s, 2 starts")
                           .arg(energy.fuelBurned, 0, 'f', 3)
                           .arg(energy.engineOnSeconds));
        // Emitting the series' hovered signal stands in for the mouse; the message must then show
        // the same text as describe.
        emit dialog.parts().flyingLap->hovered(QPointF(29.6, 3.6), true);
        QCOMPARE(dialog.parts().message->text(), text);
        // Front 1 has only three points, so index 3 is past its end and gives an empty string.
        QCOMPARE(dialog.describe(1, 3), QString()); // no such point
    }

    // Choosing a point sets "First Lap" to its front and moves the sliders there through their
    // change events, as the optimiser's Apply does; the window then shows that lap.
    void choosingAPointApplies_data() {
        QTest::addColumn<Strategy>("start");
        QTest::addColumn<int>("startBox");
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("events");
        // events is the number of window events the click must cause; stops marks a point whose
        // lap stalls on this circuit.
        QTest::addColumn<bool>("stops"); // the point's lap stalls on this circuit
        QTest::newRow("first-lap point from start-up")
            << Strategy{0, 0, 0} << 1 << 1 << 1 << 3 << false;
        // Front 0, index 3 is {100, 1900, 2000}, the point whose lap stalls here.
        QTest::newRow("flying point ticks the box off")
            << Strategy{1000, 1600, 2500} << 1 << 0 << 3 << 3 << true;
        QTest::newRow("first-lap point ticks the box on")
            << Strategy{100, 200, 300} << 0 << 1 << 0 << 3 << false;
        // Same strategy, other start: the window runs it again with the new box.
        QTest::newRow("same strategy, other front")
            << Strategy{1000, 1600, 2500} << 0 << 1 << 1 << 2 << false;
    }
    void choosingAPointApplies() {
        QFETCH(Strategy, start);
        QFETCH(int, startBox);
        QFETCH(int, front);
        QFETCH(int, index);
        QFETCH(int, events);
        QFETCH(bool, stops);
        const StartedWindow w(level_);
        const korlan::MainControls& c = w.c();
        // The start strategy and box are set before the dialog opens, so the click moves the
        // window away from this state.
        fixture::UserMovesTo(c, start);
        c.chkFirstLap->setValue(startBox);
        TradeOffDialog dialog(*w.state, c, Car{}, w.frmMain->window(), RecordingSearch().search());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(ComputeAndWait(dialog));

        const FrontPoint point = FrontFor(front).points[std::size_t(index)];
        // The expected captions come from replaying the same slider moves, from the start strategy
        // to the point's strategy, with the chosen box and the same slider maximum.
        const korlan::PlanOutcome expected = korlan::ReplayPlan(
            *w.state, front, c.hscrDeactivation2->max(),
            korlan::SliderPlan(start, point.strategy, c.hscrDeactivation2->max()), Car{});
        // Clears the trace so that only the events caused by the click are counted.
        w.frmMain->trace() = {};
        // A click where the chart draws the point.
        QScatterSeries* series = front == 1 ? dialog.parts().firstLap : dialog.parts().flyingLap;
        const QPointF value(point.averageSpeedKmh, point.fuel);
        QTest::mouseClick(dialog.parts().chart->viewport(), Qt::LeftButton, {},
                          OnScreen(dialog, series, value));

        QCOMPARE(c.chkFirstLap->value(), front);
        QCOMPARE(SliderValues(c), point.strategy);
        QCOMPARE(korlan::StrategyOf(*w.state), point.strategy);
        QCOMPARE(w.frmMain->trace().events.size(), events);
        QCOMPARE(w.frmMain->trace().simulatedStrategies.back(), point.strategy);
        // The first step's speed is the car's start speed for the chosen front, which shows the
        // lap was run again with the new box.
        QCOMPARE(w.state->StepSpeed(1), Car{}.StartSpeed(front));
        QCOMPARE(Captions(c), Captions(expected));
        QVERIFY(dialog.isVisible()); // open for the next choice
        // The mark follows the window; a lap that stalls has no average speed to stand at.
        if (stops) {
            QCOMPARE(dialog.parts().current->count(), 0);
            QVERIFY(dialog.parts().current->name().contains(QStringLiteral(": stopped at ")));
            return;
        }
        QCOMPARE(dialog.parts().current->count(), 1);
        // The window keeps average speed in m/s; times 3.6 gives the km/h the chart's x axis uses.
        QCOMPARE(dialog.parts().current->at(0).x(), w.state->AverageSpeed * 3.6);
    }

    // The progress bar shows how far the work has come in a bar wide enough to read, also when
    // the dialog is no wider than it opens.
    void progressBarIsReadable() {
        const StartedWindow w(level_);
        // Reports half of its progress, then polls the cancel flag every millisecond and returns a
        // front marked cancelled.
        const auto slowSearch = [](const ModGlobal&, int, const FrontRequest&,
                                   const SearchControl& control) {
            control.progress(0.5);
            while (!control.cancel->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            TradeOffFront front;
            front.cancelled = true;
            return front;
        };
        TradeOffDialog dialog(*w.state, w.c(), Car{}, w.frmMain->window(), slowSearch);
        const TradeOffDialog::Parts& p = dialog.parts();
        dialog.show();
        dialog.compute();
        QTRY_VERIFY(p.progress->isVisible());
        // The bar must be at least as wide as fifteen "0" digits in its own font.
        const int least = p.progress->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 15;
        QVERIFY2(p.progress->width() >= least, qPrintable(QString::number(p.progress->width())));
        // Setting KORLAN_SCREENSHOTS saves a picture of the dialog while it computes into that
        // folder.
        const QString shots = qEnvironmentVariable("KORLAN_SCREENSHOTS");
        if (!shots.isEmpty()) {
            dialog.grab().save(shots + QStringLiteral("/tradeoff-progress.png"));
        }
        // Cancelling lets the search return before the dialog goes out of scope.
        p.cancel->click();
        QTRY_VERIFY(!dialog.isComputing());
    }

    // A long computation shows its progress after a moment and stops when asked; the dialog
    // then offers no fronts.
    void cancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("dialog destroyed") << "destroyed";
    }
    void cancel() {
        QFETCH(QString, how);
        const StartedWindow w(level_);
        // Counts searches that saw the cancel flag. It is shared with the lambda so it can still
        // be read after the dialog is destroyed.
        auto stopped = std::make_shared<std::atomic<int>>(0);
        const auto slowSearch = [stopped](const ModGlobal&, int, const FrontRequest&,
                                          const SearchControl& control) {
            control.progress(0.5);
            while (!control.cancel->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ++*stopped;
            TradeOffFront front;
            front.cancelled = true;
            return front;
        };
        auto dialog = std::make_unique<TradeOffDialog>(*w.state, w.c(), Car{}, w.frmMain->window(),
                                                       slowSearch);
        const TradeOffDialog::Parts& p = dialog->parts();
        dialog->show();
        dialog->compute();
        QVERIFY(dialog->isComputing());
        QVERIFY(!p.compute->isEnabled());
        QTRY_VERIFY(p.progress->isVisible() && p.cancel->isVisible());
        QTRY_COMPARE(p.progress->value(), 250); // half of the first of two searches

        if (how == "Cancel") {
            p.cancel->click();
            QTRY_VERIFY(!dialog->isComputing());
            QVERIFY(dialog->isVisible());
            QCOMPARE(p.message->text(), QStringLiteral("Computing cancelled."));
            QVERIFY(!dialog->fronts());
            QVERIFY(!p.progress->isVisible());
            QVERIFY(p.compute->isEnabled());
        } else if (how == "Esc") {
            // After Escape the dialog is hidden and no longer computing right away, with no wait
            // needed.
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            QVERIFY(!dialog->isComputing());
            QVERIFY(!dialog->isVisible());
        } else {
            // Destroying the dialog must stop the search; the count checked next is read straight
            // after reset.
            dialog.reset();
        }
        QCOMPARE(stopped->load(), 1); // the flying front was never begun
    }

    // The menu opens the dialog over the window and starts computing at once.
    void menuOpensAndComputes() {
        const StartedWindow w(level_);
        // Looks the menu entry up by its object name in the main window.
        auto* entry = w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuTradeOff"));
        QVERIFY(entry);
        entry->trigger();
        // QPointer turns null once the dialog is deleted, which is what the final wait checks
        // after Escape.
        QPointer<TradeOffDialog> dialog = w.frmMain->window()->findChild<TradeOffDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // The menu's dialog runs its own search, not a test one, so it may still be computing or
        // may already have finished with a message.
        QVERIFY(dialog->isComputing() || dialog->parts().message->text() != QString());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
    }
};

// Creates the application the widgets need and runs every private slot of the test.
QTEST_MAIN(TradeOffDialogTest)
#include "tradeoffdialog_test.moc"
