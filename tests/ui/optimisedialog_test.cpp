#include "mainwindowfixture.h"

#include "checkbox.h"
#include "energytext.h"
#include "formwindow.h"
#include "label.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "mainlayout.h"
#include "numberfield.h"
#include "optimisedialog.h"
#include "slider.h"
#include "sliderplan.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using fixture::Captions;
using fixture::SliderValues;
using fixture::StartedWindow;
using fixture::UserMovesTo;
using korlan::MainControls;
using korlan::ModGlobal;
using korlan::OptimiseDialog;
using korlan::OptimiseRequest;
using korlan::OptimiseResult;
using korlan::SearchControl;
using korlan::Strategy;

Q_DECLARE_METATYPE(Strategy)

namespace {

// The strategy window's controls on a plain form without a menu bar.
class LayoutProbe : public korlan::toolkit::Form {
public:
    LayoutProbe() : Form(korlan::MainSettings()) {}

protected:
    void createControls(korlan::toolkit::FormWindow& window) override {
        korlan::CreateMainControls(window);
    }
};

QStringList ShownFigures(const OptimiseDialog& dialog) {
    QStringList shown;
    for (const QLabel* figure : dialog.parts().figures) {
        shown << figure->text();
    }
    return shown;
}

// A search that answers `target` at once.
OptimiseDialog::Search Answers(Strategy target) {
    return [target](const ModGlobal&, int, const OptimiseRequest&, const SearchControl&) {
        OptimiseResult result;
        result.feasible = true;
        result.strategy = target;
        return result;
    };
}

// A search that answers at once and keeps the limits it was given.
OptimiseDialog::Search Records(std::shared_ptr<OptimiseRequest> seen) {
    return [seen](const ModGlobal&, int, const OptimiseRequest& request, const SearchControl&) {
        *seen = request;
        OptimiseResult result;
        result.feasible = true;
        result.strategy = Strategy{1000, 1500, 2500};
        return result;
    };
}

// Replaces the text of a number field as the user does: select it, then type.
void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// A locale that writes numbers with a decimal comma, the default while it lives.
struct DecimalCommaLocale {
    DecimalCommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~DecimalCommaLocale() { QLocale::setDefault(before); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale(DecimalCommaLocale&&) = delete;
    DecimalCommaLocale& operator=(DecimalCommaLocale&&) = delete;
    QLocale before;
};

bool FindAndWait(OptimiseDialog& dialog) {
    dialog.parts().find->click();
    return QTest::qWaitFor([&dialog] { return !dialog.isSearching(); }, 60000);
}

// A level straight whose last stretch (2 m) is shorter than a step: a lap whose last step passes
// points 99 and 100 at once leaves PointSpeed(100) as an earlier run left it.
fixture::Points ShortLastStretch() {
    fixture::Points points;
    for (int i = 1; i <= 98; ++i) {
        points.push_back({33.0 * (i - 1), 0.0, 0.0});
    }
    points.push_back({3232.4, 0.0, 0.0});
    points.push_back({3234.4, 0.0, 0.0});
    return points;
}

// One first-lap run of `strategy` on `state`.
korlan::LapRun Run(ModGlobal& state, const Strategy& strategy, int lapLimit) {
    korlan::StoreStrategy(state, strategy);
    return korlan::SimulateLap(state, 1, lapLimit);
}

korlan::LapRun Run(ModGlobal&& state, const Strategy& strategy, int lapLimit) {
    return Run(state, strategy, lapLimit);
}

bool Finishes(const korlan::LapRun& run) {
    return !run.stalled && !run.stepLimitReached;
}

} // namespace

class OptimiseDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString level_;
    QString castellet_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        level_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289));
        castellet_ = QFINDTESTDATA("../../data/CASTEL99.CIR");
        QVERIFY(!castellet_.isEmpty());
    }

    // The menu bar lies above the inner area; every control keeps its place on that area.
    void menuAboveAnUnmovedLayout() {
        const StartedWindow w(level_);
        korlan::toolkit::FormWindow* window = w.frmMain->window();
        const QList<QAction*> menus = window->menuBar()->actions();
        // Other menus sit beside it (File, View, Help).
        const auto strategy = std::find_if(menus.begin(), menus.end(), [](const QAction* menu) {
            return menu->text() == QStringLiteral("S&trategy");
        });
        QVERIFY(strategy != menus.end());
        QStringList entries;
        for (const QAction* entry : (*strategy)->menu()->actions()) {
            entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        }
        QCOMPARE(entries, QStringList({"&Optimise...", "&Trade-off...", "&Race Plan...",
                                       "P&ulse Plan...", "-", "&Car...", "Ca&librate Car..."}));
        // Each entry has an access key of its own.
        QSet<QChar> keys;
        for (const QString& entry : entries) {
            if (const qsizetype at = entry.indexOf(QLatin1Char('&')); at >= 0) {
                QVERIFY2(!keys.contains(entry.at(at + 1).toLower()), qPrintable(entry));
                keys.insert(entry.at(at + 1).toLower());
            }
        }
        QCOMPARE(window->innerArea()->y(), window->menuBar()->geometry().bottom() + 1);

        LayoutProbe probe;
        probe.load();
        int compared = 0;
        for (const QWidget* defined : probe.window()->findChildren<QWidget*>()) {
            if (defined->objectName().isEmpty()) {
                continue;
            }
            const auto* placed = window->findChild<QWidget*>(defined->objectName());
            QVERIFY2(placed != nullptr, qPrintable(defined->objectName()));
            QCOMPARE(placed->parentWidget(), window->innerArea());
            const QStringList phaseLabels{"lblOn1", "lbloff1", "lblOn2", "lbloff2"};
            if (!phaseLabels.contains(defined->objectName())) { // the chart moves these
                QCOMPARE(placed->geometry(), defined->geometry());
            }
            ++compared;
        }
        QVERIFY(compared >= 30);
        probe.unload();

        // What the chart draws shows on the inner area, right under the menu bar.
        fixture::UserMoves(w.c().hscrDeactivation2, 2500);
        const QImage shot = window->grab().toImage();
        const QImage inner = window->innerArea()->grab().toImage();
        const QPoint marker((500 + 1.8 * 2500) / 15, 2800 / 15);
        QCOMPARE(inner.pixelColor(marker), QColor(0, 0, 192));
        QCOMPARE(shot.pixelColor(marker + window->innerArea()->pos()), QColor(0, 0, 192));
    }

    // The menu takes T: Alt+S stays the access key of "&Simulate...".
    void accessKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+T opens the strategy menu") << int(Qt::Key_T);
        QTest::newRow("Alt+S presses Simulate") << int(Qt::Key_S);
    }
    void accessKeys() {
        QFETCH(int, key);
        const StartedWindow w(level_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        QMenu* strategy = w.frmMain->window()->findChild<QMenu*>(QStringLiteral("mnuStrategy"));
        QString modalTitle;
        QTimer closer; // closes the animation window once it is up
        connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != w.frmMain->window()) {
                modalTitle = modal->windowTitle();
                modal->close();
            }
        });
        closer.start(20);
        QTest::keyClick(w.frmMain->window()->windowHandle(), Qt::Key(key), Qt::AltModifier);
        if (key == Qt::Key_T) {
            QTRY_VERIFY(strategy->isVisible());
            strategy->close();
        } else {
            QTRY_COMPARE(modalTitle, QStringLiteral("Simulation"));
            QVERIFY(!strategy->isVisible());
        }
    }

    // The menu item opens the dialog over the window, which it blocks; Esc closes it for good.
    void menuOpensTheDialog() {
        const StartedWindow w(level_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        QAction* optimise =
            w.frmMain->window()->findChild<QMenu*>(QStringLiteral("mnuStrategy"))->actions()[0];
        optimise->trigger();
        QPointer<OptimiseDialog> dialog = w.frmMain->window()->findChild<OptimiseDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->parts().minAverage->value(), 25.0);
        QCOMPARE(dialog->parts().minSpeed->value(), 15.0);
        QVERIFY(dialog->parts().start->text().startsWith("first lap"));
        QVERIFY(!dialog->parts().apply->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
    }

    // Apply reaches the answer from any strategy with one change event per slider it sets, and
    // the window then shows the very captions the dialog showed.
    void applyReachesTheAnswer_data() {
        QTest::addColumn<Strategy>("start");
        QTest::addColumn<int>("box"); // "First Lap" after the start moves
        QTest::addColumn<Strategy>("target");
        QTest::addColumn<int>("events");
        const Strategy answer{1000, 1500, 2500};
        QTest::newRow("from start-up") << Strategy{0, 0, 0} << 1 << answer << 3;
        QTest::newRow("all go up") << Strategy{100, 200, 300} << 1 << answer << 3;
        QTest::newRow("all go down") << Strategy{3000, 3100, 3200} << 1 << answer << 3;
        QTest::newRow("first up past the others")
            << Strategy{0, 0, 3289} << 1 << Strategy{2000, 2100, 2200} << 3;
        QTest::newRow("first up, the others down") << Strategy{500, 2600, 2700} << 1 << answer << 3;
        QTest::newRow("only the middle") << Strategy{1000, 1200, 2500} << 1 << answer << 1;
        QTest::newRow("flying lap") << Strategy{1700, 1700, 1700} << 0 << answer << 3;
        // The window last ran this strategy with a first-lap start: it is simulated again.
        QTest::newRow("same strategy, box unticked since") << answer << 0 << answer << 2;
        QTest::newRow("same strategy at the lap limit")
            << Strategy{0, 3289, 3289} << 1 << Strategy{0, 3289, 3289} << 2;
        QTest::newRow("engine never on, from start-up")
            << Strategy{0, 0, 0} << 1 << Strategy{0, 0, 0} << 2;
        // The first slider never moves, yet it shows its distance like the others.
        QTest::newRow("first distance 0, from start-up")
            << Strategy{0, 0, 0} << 1 << Strategy{0, 1500, 2500} << 2;
    }
    void applyReachesTheAnswer() {
        QFETCH(Strategy, start);
        QFETCH(int, box);
        QFETCH(Strategy, target);
        QFETCH(int, events);
        const StartedWindow w(level_);
        const MainControls& c = w.c();
        UserMovesTo(c, start);
        c.chkFirstLap->setValue(box);

        OptimiseDialog dialog(*w.state, c, w.frmMain->window(), Answers(target));
        dialog.show();
        QVERIFY(FindAndWait(dialog));
        QVERIFY(dialog.parts().start->text().startsWith(box == 1 ? "first lap" : "flying lap"));
        QVERIFY(dialog.parts().apply->isEnabled());
        const QStringList shown = ShownFigures(dialog);
        QCOMPARE(shown, Captions(*dialog.prediction()));
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(dialog.parts().metres[i]->text(), QStringLiteral("%1 m").arg(target[i]));
        }

        w.frmMain->trace() = {};
        dialog.parts().apply->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(korlan::StrategyOf(*w.state), target);
        QCOMPARE(SliderValues(c), target);
        QCOMPARE(w.frmMain->trace().events.size(), events);
        QCOMPARE(dialog.prediction()->events, events);
        QCOMPARE(Captions(c), shown);
        const std::array<const korlan::toolkit::Label*, 3> kilometres{
            c.lblDeactivation1km, c.lblActivation2km, c.lblDeactivation2km};
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(kilometres[i]->caption(),
                     QString::fromStdString(korlan::KilometreCaption(target[i])));
        }
        QCOMPARE(w.frmMain->trace().simulatedStrategies.back(), target);
        QCOMPARE(w.state->StepSpeed(1), box == 1 ? 0.4583333333333333 : 9.16);
    }

    // "total Kms" follows PointSpeed(100), which a lap ending short of point 99 leaves as the
    // runs before it left it: the dialog predicts what the window will really show.
    void pointSpeedsCarryOver() {
        const StartedWindow w(fixture::WriteCircuit(folder_, ShortLastStretch()));
        const MainControls& c = w.c();
        const int lapLimit = c.hscrDeactivation2->max();
        QCOMPARE(lapLimit, 3234);

        // Start: one burst to D2, a lap that passes point 99. Answer: a short gap at 300 m,
        // a lap that ends short of it, after a run (300, D2, D2) that stalls.
        std::optional<std::pair<Strategy, Strategy>> found;
        for (int d2 = 1500; d2 <= lapLimit && !found; ++d2) {
            const Strategy start = Strategy::Metres(d2, d2, d2);
            const Strategy target = Strategy::Metres(300, 310, d2);
            const korlan::LapRun before = Run(ModGlobal(*w.state), start, lapLimit);
            const korlan::LapRun between =
                Run(ModGlobal(*w.state), Strategy::Metres(300, d2, d2), lapLimit);
            const korlan::LapRun after = Run(ModGlobal(*w.state), target, lapLimit);
            if (Finishes(before) && before.lastPoint == 99 && between.stalled && Finishes(after) &&
                after.lastPoint == 98) {
                found = {start, target};
            }
        }
        QVERIFY(found);
        const auto& [start, target] = *found;
        fixture::UserMoves(c.hscrDeactivation1, start[0]);
        QVERIFY(w.state->PointSpeed(100) > 0.0);
        // A single run of the answer from here would promise another "total Kms".
        ModGlobal single = *w.state;
        Run(single, target, lapLimit);
        QVERIFY(korlan::TotalKmsCaption(korlan::LapFigures(single).totalKms) != " 0");

        OptimiseDialog dialog(*w.state, c, w.frmMain->window(), Answers(target));
        QVERIFY(FindAndWait(dialog));
        const QStringList shown = ShownFigures(dialog);
        dialog.apply();
        QCOMPARE(Captions(c), shown);
        QCOMPARE(c.Label18->caption(), QStringLiteral(" 0"));
    }

    // The real search on the circuit of the program, from several states of the window.
    void leastFuelOnTheDefaultCircuit_data() {
        QTest::addColumn<Strategy>("start");
        QTest::addColumn<int>("box");
        QTest::newRow("start-up") << Strategy{0, 0, 0} << 1;
        QTest::newRow("after some moves") << Strategy{500, 1000, 3000} << 1;
        QTest::newRow("flying lap") << Strategy{2000, 2000, 2000} << 0;
    }
    void leastFuelOnTheDefaultCircuit() {
        QFETCH(Strategy, start);
        QFETCH(int, box);
        const StartedWindow w(castellet_);
        const MainControls& c = w.c();
        UserMovesTo(c, start);
        c.chkFirstLap->setValue(box);

        OptimiseDialog dialog(*w.state, c, w.frmMain->window());
        QVERIFY(FindAndWait(dialog));
        QVERIFY(dialog.result() && dialog.result()->feasible && !dialog.result()->cancelled);
        const OptimiseResult answer = *dialog.result();
        const QStringList shown = ShownFigures(dialog);
        QCOMPARE(shown[0],
                 QString::fromStdString(korlan::AverageSpeedCaption(answer.averageSpeedKmh)));
        dialog.apply();
        QCOMPARE(korlan::StrategyOf(*w.state), answer.strategy);
        QCOMPARE(int(w.state->MotorDistance), answer.motorDistance);
        QVERIFY(w.state->AverageSpeed * 3.6 >= 25.0);
        QCOMPARE(Captions(c), shown);
    }

    // The search, and the figures the dialog promises, use the window's car.
    void searchesWithTheWindowsCar() {
        const StartedWindow w(level_);
        korlan::Car heavy;
        heavy.massKg = 110.0;
        w.frmMain->setCar(heavy);
        w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuOptimise"))->trigger();
        QPointer<OptimiseDialog> dialog = w.frmMain->window()->findChild<OptimiseDialog*>();
        QVERIFY(dialog);
        QVERIFY(FindAndWait(*dialog));
        QVERIFY(dialog->result() && dialog->result()->feasible);
        const QStringList shown = ShownFigures(*dialog);
        const Strategy answer = dialog->result()->strategy;
        // What the answer's lap burns, driven by the window's car.
        const korlan::LapEnergy energy =
            korlan::LapEnergyOf(*w.state, answer, w.frmMain->presentLap().firstLapBox,
                                w.c().hscrDeactivation2->max(), heavy);
        QCOMPARE(dialog->parts().burned[0]->text(), korlan::EngineOnText(energy));
        QCOMPARE(dialog->parts().burned[1]->text(), korlan::FuelBurnedText(energy));
        dialog->apply();
        QCOMPARE(korlan::StrategyOf(*w.state), answer);
        QCOMPARE(Captions(w.c()), shown);

        OptimiseRequest request;
        request.minAverageKmh = 25.0;
        request.minSpeedKmh = 15.0;
        const int lapLimit = w.c().hscrDeactivation2->max();
        QVERIFY(korlan::Optimise(*w.state, lapLimit, request).strategy != answer);
        request.car = heavy;
        QCOMPARE(korlan::Optimise(*w.state, lapLimit, request).strategy, answer);
    }

    // Nothing feasible says so and offers nothing to apply; new limits forget an old answer.
    void answerFollowsTheLimits() {
        const StartedWindow w(level_);
        OptimiseDialog dialog(*w.state, w.c(), w.frmMain->window());
        const OptimiseDialog::Parts& p = dialog.parts();
        p.minAverage->setValue(90.0);
        QVERIFY(FindAndWait(dialog));
        QVERIFY(dialog.result() && !dialog.result()->feasible);
        QCOMPARE(p.message->text(),
                 QStringLiteral("No strategy reaches the lap end with these limits."));
        QVERIFY(!p.apply->isEnabled());
        QVERIFY(!p.answer->isEnabled());
        QCOMPARE(p.figures[0]->text(), QStringLiteral("-"));
        QCOMPARE(p.burned[1]->text(), QStringLiteral("-"));

        p.minAverage->setValue(25.0);
        p.minSpeed->setValue(0.0);
        QVERIFY(FindAndWait(dialog));
        QVERIFY(dialog.result() && dialog.result()->feasible);
        QVERIFY(p.apply->isEnabled());
        p.minSpeed->setValue(10.0);
        QVERIFY(!dialog.result());
        QVERIFY(!p.apply->isEnabled());
        const Strategy before = korlan::StrategyOf(*w.state);
        dialog.apply(); // nothing to apply
        QCOMPARE(korlan::StrategyOf(*w.state), before);
    }

    // The speed fields write and read the dot whatever the locale, and take what is typed.
    void speedFieldsTakeWhatIsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("a half") << "30.5" << 30.5;
        QTest::newRow("two decimals") << "30.25" << 30.25;
        QTest::newRow("whole") << "40" << 40.0;
        QTest::newRow("the highest") << "100" << 100.0;
        QTest::newRow("no digit before the point") << ".5" << 0.5;
    }
    void speedFieldsTakeWhatIsTyped() {
        QFETCH(QString, typed);
        QFETCH(double, value);
        const DecimalCommaLocale comma;
        const StartedWindow w(level_);
        auto request = std::make_shared<OptimiseRequest>();
        OptimiseDialog dialog(*w.state, w.c(), w.frmMain->window(), Records(request));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const OptimiseDialog::Parts& p = dialog.parts();
        QCOMPARE(p.minAverage->text(), QStringLiteral("25.0 km/h"));
        QCOMPARE(p.minSpeed->text(), QStringLiteral("15.0 km/h"));

        Type(p.minAverage, typed);
        p.minSpeed->setFocus();
        QCOMPARE(p.minAverage->value(), value);
        QVERIFY(p.find->isEnabled());
        QVERIFY(FindAndWait(dialog));
        QCOMPARE(request->minAverageKmh, value);
        QCOMPARE(request->minSpeedKmh, 15.0);
    }

    // What is not a speed in range stays as typed and says so; nothing searches with it.
    void speedFieldsShowWhatIsWrong_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("above the highest") << "150";
        QTest::newRow("empty") << "";
        QTest::newRow("a decimal comma") << "30,5";
        QTest::newRow("three decimals") << "30.125";
        QTest::newRow("words") << "fast";
    }
    void speedFieldsShowWhatIsWrong() {
        QFETCH(QString, typed);
        const StartedWindow w(level_);
        auto request = std::make_shared<OptimiseRequest>();
        OptimiseDialog dialog(*w.state, w.c(), w.frmMain->window(), Records(request));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const OptimiseDialog::Parts& p = dialog.parts();
        QVERIFY(FindAndWait(dialog));
        QVERIFY(p.apply->isEnabled());

        Type(p.minSpeed, typed);
        p.minAverage->setFocus(); // leaving the field keeps the text
        QCOMPARE(p.minSpeed->cleanText(), typed);
        QVERIFY(!p.find->isEnabled());
        QVERIFY(!p.apply->isEnabled()); // the answer was for other limits
        QVERIFY2(p.message->text().startsWith(
                     QStringLiteral("Minimum speed once reached: '%1' is not").arg(typed)),
                 qPrintable(p.message->text()));
        // Enter in the field neither replaces the text nor searches.
        p.minSpeed->setFocus();
        QTest::keyClick(p.minSpeed, Qt::Key_Return);
        QCOMPARE(p.minSpeed->cleanText(), typed);
        QVERIFY(!dialog.isSearching());
        QVERIFY(!dialog.result());

        Type(p.minSpeed, QStringLiteral("12.5"));
        QVERIFY(p.find->isEnabled());
        QCOMPARE(p.message->text(), QStringLiteral("Find searches every strategy."));
        QTest::keyClick(p.minSpeed, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&dialog] { return dialog.result().has_value(); }, 60000));
        QCOMPARE(request->minSpeedKmh, 12.5);
    }

    // A slow search shows its progress after a fifth of a second and stops when asked.
    void cancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("dialog destroyed") << "destroyed";
    }
    void cancel() {
        QFETCH(QString, how);
        const StartedWindow w(level_);
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        const auto slowSearch = [stopped](const ModGlobal&, int, const OptimiseRequest&,
                                          const SearchControl& control) {
            control.progress(0.5);
            while (!control.cancel->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            *stopped = true;
            OptimiseResult result;
            result.cancelled = true;
            result.feasible = true; // the best so far is not offered
            return result;
        };
        auto dialog =
            std::make_unique<OptimiseDialog>(*w.state, w.c(), w.frmMain->window(), slowSearch);
        const OptimiseDialog::Parts& p = dialog->parts();
        dialog->show();
        p.find->click();
        QVERIFY(dialog->isSearching());
        QVERIFY(!p.progress->isVisible());
        QVERIFY(!p.find->isEnabled());
        QTRY_VERIFY(p.progress->isVisible() && p.cancel->isVisible());
        QTRY_COMPARE(p.progress->value(), 500);

        if (how == "Cancel") {
            p.cancel->click();
            QTRY_VERIFY(!dialog->isSearching());
            QVERIFY(dialog->isVisible());
            QCOMPARE(p.message->text(), QStringLiteral("Search cancelled."));
            QVERIFY(!p.apply->isEnabled());
            QVERIFY(!p.progress->isVisible());
            QVERIFY(p.find->isEnabled());
        } else if (how == "Esc") {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            QVERIFY(!dialog->isSearching());
            QVERIFY(!dialog->isVisible());
            // Shown again, a new search goes on whatever the stopped one still reports.
            dialog->show();
            p.find->click();
            QCoreApplication::processEvents();
            QVERIFY(dialog->isSearching());
        } else {
            dialog.reset();
        }
        QVERIFY(stopped->load());
    }
};

QTEST_MAIN(OptimiseDialogTest)
#include "optimisedialog_test.moc"
