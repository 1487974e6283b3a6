#include "mainwindowfixture.h"

#include "optimisedialog.h"
#include "presentlap.h"
#include "raceplandialog.h"
#include "searchdialog.h"
#include "tracktables.h"
#include "tradeoffdialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <thread>

using korlan::Car;
using korlan::ModGlobal;
using korlan::PresentLap;
using korlan::SearchControl;
using korlan::SearchDialog;
using korlan::Strategy;

Q_DECLARE_METATYPE(Strategy)

namespace {

// What a stub search does and saw: it answers at once, or, when slow, only once cancelled.
struct SearchLog {
    std::atomic<bool> fails = false; // throws as a search out of memory does
    std::atomic<bool> slow = false;
    std::atomic<bool> stopped = false;
    std::atomic<int> lapLimit = -1;
};

// Waits for the run's cancel flag when the log asks for a slow search; says whether it was
// cancelled.
bool Run(SearchLog& log, int lapLimit, const SearchControl& control) {
    log.lapLimit = lapLimit;
    if (log.fails) {
        throw std::bad_alloc();
    }
    if (!log.slow) {
        return false;
    }
    while (!control.cancel->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    log.stopped = true;
    return true;
}

const Strategy OptimiseAnswer{1000, 1500, 2500};
const Strategy FrontAnswer{800, 1700, 2200};
const Strategy FlyingLapAnswer{600, 1500, 2200};

// One search dialog as the table drives it: how it is built over a present lap, how its run
// starts, which button cancels it, and how its answer is applied, with what that hands back.
struct Kind {
    std::function<std::unique_ptr<SearchDialog>(korlan::PresentLapSource,
                                                std::shared_ptr<SearchLog>)>
        make;
    std::function<void(SearchDialog&)> start;
    std::function<QAbstractButton*(SearchDialog&)> cancelButton;
    std::function<void(SearchDialog&)> apply;
    // The button that starts a run, and the line that says how it went.
    std::function<QAbstractButton*(SearchDialog&)> startButton;
    std::function<QLabel*(SearchDialog&)> message;
    Strategy chosen;
    int chosenBox = 1; // with the present lap's box at 0
};

std::map<QString, Kind> Kinds() {
    using korlan::OptimiseDialog;
    using korlan::RacePlanDialog;
    using korlan::TradeOffDialog;
    std::map<QString, Kind> kinds;
    kinds[QStringLiteral("optimise")] = {
        [](korlan::PresentLapSource lap, std::shared_ptr<SearchLog> log) {
            return std::make_unique<OptimiseDialog>(
                std::move(lap), Car{}, nullptr,
                [log](const ModGlobal&, int limit, const korlan::OptimiseRequest&,
                      const SearchControl& control) {
                    korlan::OptimiseResult result;
                    result.cancelled = Run(*log, limit, control);
                    result.feasible = true;
                    result.strategy = OptimiseAnswer;
                    return result;
                });
        },
        [](SearchDialog& d) { static_cast<OptimiseDialog&>(d).find(); },
        [](SearchDialog& d) { return static_cast<OptimiseDialog&>(d).parts().cancel; },
        [](SearchDialog& d) { static_cast<OptimiseDialog&>(d).parts().apply->click(); },
        [](SearchDialog& d) { return static_cast<OptimiseDialog&>(d).parts().find; },
        [](SearchDialog& d) { return static_cast<OptimiseDialog&>(d).parts().message; },
        OptimiseAnswer,
        0}; // the answer keeps the box as the window has it
    kinds[QStringLiteral("trade-off")] = {
        [](korlan::PresentLapSource lap, std::shared_ptr<SearchLog> log) {
            return std::make_unique<TradeOffDialog>(std::move(lap), Car{}, nullptr,
                                                    [log](const ModGlobal&, int limit,
                                                          const korlan::FrontRequest&,
                                                          const SearchControl& control) {
                                                        korlan::TradeOffFront front;
                                                        front.cancelled = Run(*log, limit, control);
                                                        korlan::FrontPoint point;
                                                        point.strategy = FrontAnswer;
                                                        point.averageSpeedKmh = 25.2;
                                                        point.fuel = 3.1;
                                                        front.points = {point};
                                                        return front;
                                                    });
        },
        [](SearchDialog& d) { static_cast<TradeOffDialog&>(d).compute(); },
        [](SearchDialog& d) { return static_cast<TradeOffDialog&>(d).parts().cancel; },
        [](SearchDialog& d) { static_cast<TradeOffDialog&>(d).choose(1, 0); },
        [](SearchDialog& d) { return static_cast<TradeOffDialog&>(d).parts().compute; },
        [](SearchDialog& d) { return static_cast<TradeOffDialog&>(d).parts().message; },
        FrontAnswer,
        1};
    kinds[QStringLiteral("race plan")] = {
        [](korlan::PresentLapSource lap, std::shared_ptr<SearchLog> log) {
            return std::make_unique<RacePlanDialog>(std::move(lap), Car{}, nullptr,
                                                    [log](const ModGlobal&, int limit,
                                                          const korlan::RaceRequest& request,
                                                          const SearchControl& control) {
                                                        korlan::RacePlan plan;
                                                        plan.cancelled = Run(*log, limit, control);
                                                        plan.feasible = true;
                                                        plan.laps = request.laps;
                                                        plan.firstLap.strategy = OptimiseAnswer;
                                                        korlan::RaceLapGroup flying;
                                                        flying.count = request.laps - 1;
                                                        flying.lap.strategy = FlyingLapAnswer;
                                                        plan.flyingLaps = {flying};
                                                        return plan;
                                                    });
        },
        [](SearchDialog& d) { static_cast<RacePlanDialog&>(d).parts().plan->click(); },
        [](SearchDialog& d) { return static_cast<RacePlanDialog&>(d).parts().cancel; },
        [](SearchDialog& d) { static_cast<RacePlanDialog&>(d).parts().applyFlyingLap->click(); },
        [](SearchDialog& d) { return static_cast<RacePlanDialog&>(d).parts().plan; },
        [](SearchDialog& d) { return static_cast<RacePlanDialog&>(d).parts().message; },
        FlyingLapAnswer,
        0};
    return kinds;
}

} // namespace

// The three search dialogs over a present lap handed in, with no window behind them: each runs
// one search in the background with the lap's own limit, stops it when asked, and hands the
// strategy chosen back to whoever applies it.
class SearchDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    std::unique_ptr<ModGlobal> track_;

    [[nodiscard]] PresentLap Lap() const {
        PresentLap lap;
        lap.track = track_.get();
        lap.strategy = korlan::StrategyOf(*track_);
        lap.firstLapBox = 0;
        // Shorter than the circuit: the searches take the limit they are handed.
        lap.lapLimit = 3000;
        return lap;
    }

    static void Kinds_data() {
        QTest::addColumn<QString>("kind");
        for (const auto& [name, kind] : Kinds()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        track_ = std::make_unique<ModGlobal>();
        const QString circuit = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289));
        QVERIFY(!korlan::LoadCircuit(circuit.toStdString(), *track_));
    }

    void applyHandsTheChoiceBackOnce_data() { Kinds_data(); }
    void applyHandsTheChoiceBackOnce() {
        QFETCH(QString, kind);
        const Kind k = Kinds().at(kind);
        auto log = std::make_shared<SearchLog>();
        int asked = 0;
        const auto dialog = k.make(
            [this, &asked] {
                ++asked;
                return Lap();
            },
            log);
        QSignalSpy chosen(dialog.get(), &SearchDialog::strategyChosen);
        dialog->show();
        k.start(*dialog);
        QTRY_VERIFY(!dialog->isRunning());
        QCOMPARE(log->lapLimit.load(), 3000);
        QVERIFY(chosen.isEmpty());

        const int askedBefore = asked;
        k.apply(*dialog);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).value<Strategy>(), k.chosen);
        QCOMPARE(chosen.at(0).at(1).toInt(), k.chosenBox);
        // The dialog asks for the lap as it is when it applies, not as it was when it opened.
        QVERIFY(asked > askedBefore);
    }

    void cancelStopsTheRunAndChoosesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        for (const auto& [name, kind] : Kinds()) {
            for (const char* how : {"Cancel", "Esc"}) {
                QTest::addRow("%s, %s", qPrintable(name), how) << name << QString::fromLatin1(how);
            }
        }
    }
    void cancelStopsTheRunAndChoosesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        const Kind k = Kinds().at(kind);
        auto log = std::make_shared<SearchLog>();
        log->slow = true;
        const auto dialog = k.make([this] { return Lap(); }, log);
        QSignalSpy chosen(dialog.get(), &SearchDialog::strategyChosen);
        dialog->show();
        k.start(*dialog);
        QVERIFY(dialog->isRunning());
        if (how == QLatin1String("Cancel")) {
            QTRY_VERIFY(k.cancelButton(*dialog)->isVisible());
            k.cancelButton(*dialog)->click();
            QTRY_VERIFY(!dialog->isRunning());
            QVERIFY(dialog->isVisible());
        } else {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            QVERIFY(!dialog->isRunning());
            QVERIFY(!dialog->isVisible());
        }
        QVERIFY(log->stopped.load());
        // Nothing a cancelled run found is applied.
        k.apply(*dialog);
        QVERIFY(chosen.isEmpty());
    }

    // A run that throws leaves no dialog stuck on its run: it says what failed, and the next run
    // goes as any other.
    void aFailedRunSaysWhatFailedAndRunsAgain_data() { Kinds_data(); }
    void aFailedRunSaysWhatFailedAndRunsAgain() {
        QFETCH(QString, kind);
        const Kind k = Kinds().at(kind);
        auto log = std::make_shared<SearchLog>();
        log->fails = true;
        const auto dialog = k.make([this] { return Lap(); }, log);
        QSignalSpy chosen(dialog.get(), &SearchDialog::strategyChosen);
        dialog->show();
        k.start(*dialog);
        QTRY_VERIFY(!dialog->isRunning());
        QTRY_VERIFY(k.message(*dialog)->text().contains(QLatin1String("failed: out of memory")));
        QVERIFY(k.startButton(*dialog)->isEnabled());
        k.apply(*dialog);
        QVERIFY(chosen.isEmpty());

        log->fails = false;
        k.startButton(*dialog)->click();
        QTRY_VERIFY(!dialog->isRunning());
        QVERIFY(!k.message(*dialog)->text().contains(QLatin1String("failed")));
        k.apply(*dialog);
        QCOMPARE(chosen.size(), 1);
    }
};

QTEST_MAIN(SearchDialogTest)
#include "searchdialog_test.moc"
