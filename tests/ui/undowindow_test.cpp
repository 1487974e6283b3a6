/*
 * Tests the main window's undo history on headless windows that are never shown. Each test builds
 * a Window, changes it through the window's own calls, sliders or menu actions, and drives the
 * mnuUndo and mnuRedo actions. It compares ShownBy snapshots of the title, chart image, sliders
 * and their captions, "First Lap" box, figures, car and race settings. initTestCase writes a flat
 * 2400 m circuit and a plan file embedding it, and the tests switch to these as changes.
 */
#include "chartexport.h"
#include "checkbox.h"
#include "classiclook.h"
#include "formwindow.h"
#include "frmmain.h"
#include "label.h"
#include "mainwindowfixture.h"
#include "planfile.h"
#include "slider.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

using korlan::Strategy;

namespace {

// This is also passed as the window's default circuit, even when a window starts from a plan file.
const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

// A window that is never shown, loaded with `start` (a circuit or a plan file).
struct Window {
    // state is declared before frmMain, so it is built first and can be handed to FrmMain as a
    // reference. Destruction runs in reverse order, so the state outlives the window.
    explicit Window(const QString& start = DefaultCircuit)
        : state(std::make_unique<korlan::ModGlobal>()),
          frmMain(std::make_unique<korlan::FrmMain>(*state, DefaultCircuit.toStdString(),
                                                    start.toStdString(),
                                                    korlan::FrmMain::Start::Headless)) {
        frmMain->load();
    }
    // unload runs while both members are still alive.
    ~Window() { frmMain->unload(); }
    // Copying and moving are deleted so that each loaded window is unloaded exactly once.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    Window(Window&&) = delete;
    Window& operator=(Window&&) = delete;

    [[nodiscard]] const korlan::MainControls& c() const { return frmMain->controls(); }
    // Menu actions are found by object name, and the result is null when no action has that name.
    QAction* action(const char* name) const {
        return frmMain->window()->findChild<QAction*>(QLatin1String(name));
    }

    std::unique_ptr<korlan::ModGlobal> state;
    std::unique_ptr<korlan::FrmMain> frmMain;
};

// Everything the window shows of its work, and the race its plan holds.
struct Shown {
    QString title;
    QImage chart;
    QStringList sliders; // values and the captions under them
    int firstLapBox = 0;
    QStringList figures;
    // The car and the race settings are not drawn anywhere, but they are compared as part of what
    // an undo step must restore.
    korlan::Car car;
    korlan::RaceSettings race;
};

Shown ShownBy(const Window& w) {
    const korlan::MainControls& c = w.c();
    // The chart is rendered through ChartImage so that two snapshots compare pixel for pixel. The
    // slider entries hold three raw values followed by their three km captions.
    return {w.frmMain->window()->windowTitle(),
            korlan::ChartImage(*w.frmMain->window(), 1),
            {QString::number(c.hscrDeactivation1->value()),
             QString::number(c.hscrActivation2->value()),
             QString::number(c.hscrDeactivation2->value()), c.lblDeactivation1km->caption(),
             c.lblActivation2km->caption(), c.lblDeactivation2km->caption()},
            c.chkFirstLap->value(),
            fixture::Captions(c),
            w.frmMain->car(),
            w.frmMain->race()};
}

// A failed check returns from this helper only, and the failure is still recorded against the
// running test.
void Compare(const Shown& actual, const Shown& expected) {
    QCOMPARE(actual.title, expected.title);
    QCOMPARE(actual.sliders, expected.sliders);
    QCOMPARE(actual.firstLapBox, expected.firstLapBox);
    QCOMPARE(actual.figures, expected.figures);
    QVERIFY(actual.car == expected.car);
    QVERIFY(actual.race == expected.race);
    // Image equality is checked last, after the cheaper fields.
    QVERIFY(actual.chart == expected.chart);
}

} // namespace

// Edit -> Undo brings back the window exactly as it was before each change, Redo as after it.
class UndoWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString otherCircuit_;
    QString planFile_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        korlan::toolkit::ApplyClassicLook();
        // Named FLAT.CIR so that the plan below can name its circuit by file name.
        otherCircuit_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(2400.0),
                                              QStringLiteral("FLAT.CIR"));
        korlan::Plan plan;
        plan.name = "team plan";
        plan.circuitName = "FLAT.CIR";
        QFile circuit(otherCircuit_);
        QVERIFY(circuit.open(QIODevice::ReadOnly));
        // The plan carries the circuit's text, so opening the plan brings in this circuit without
        // reading the file again.
        plan.circuitText = circuit.readAll().toStdString();
        plan.car = fixture::LightCar();
        // The plan's strategy, unticked first lap and race settings differ from a fresh start, so
        // opening the plan changes every part of a snapshot.
        plan.strategy = Strategy::Metres(300, 900, 1300);
        plan.firstLap = false;
        plan.race = {4, 22.0, 12.0};
        planFile_ = folder_.filePath(QStringLiteral("team.korlan"));
        QVERIFY(!korlan::WritePlanFile(planFile_.toStdString(), plan, false));
    }

    void menuHasTheUsualKeys() {
        Window w;
        QAction* undo = w.action("mnuUndo");
        QAction* redo = w.action("mnuRedo");
        QVERIFY(undo != nullptr && redo != nullptr);
        QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                      QKeySequence(QStringLiteral("Ctrl+Y"))}));
        // Nothing to take back on a fresh start.
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }

    // Each kind of change is one step, from a lap already shown and from a fresh start.
    void eachChangeIsOneStep_data() {
        // Each row runs one kind of change, twice: after a lap has been shown and on a fresh
        // start, giving eighteen rows.
        QTest::addColumn<bool>("fromFreshStart");
        QTest::addColumn<std::function<void(Window&)>>("change");
        const std::function<void(Window&)> slider = [](Window& w) {
            fixture::UserMoves(w.c().hscrDeactivation1, 500);
        };
        // Past the other two: they are pushed along, still one step.
        const std::function<void(Window&)> pushingSlider = [](Window& w) {
            fixture::UserMoves(w.c().hscrDeactivation1, 2000);
        };
        const std::function<void(Window&)> firstLap = [](Window& w) {
            w.c().chkFirstLap->setValue(w.c().chkFirstLap->value() == 1 ? 0 : 1);
        };
        const std::function<void(Window&)> car = [](Window& w) {
            w.frmMain->setCar(fixture::LightCar());
        };
        const std::function<void(Window&)> applied = [](Window& w) {
            w.frmMain->applyStrategy(Strategy::Metres(120, 700, 1500), 0);
        };
        const std::function<void(Window&)> race = [](Window& w) {
            w.frmMain->setRace({3, 27.0, 10.0});
        };
        // The paths are copied into locals and captured by value, so the stored lambdas carry
        // their own strings.
        const QString other = otherCircuit_;
        const std::function<void(Window&)> circuit = [other](Window& w) {
            // QVERIFY inside a lambda returns only from the lambda on failure.
            QVERIFY(w.frmMain->openCircuit(other));
        };
        const QString plan = planFile_;
        const std::function<void(Window&)> openPlan = [plan](Window& w) {
            QVERIFY(w.frmMain->openCircuit(plan));
        };
        const std::function<void(Window&)> newPlan = [](Window& w) {
            w.action("mnuNewPlan")->trigger();
        };
        const std::pair<const char*, std::function<void(Window&)>> changes[] = {
            {"slider", slider},
            {"pushing slider", pushingSlider},
            {"first lap", firstLap},
            {"car", car},
            {"applied strategy", applied},
            {"race", race},
            {"circuit", circuit},
            {"plan", openPlan},
            {"new plan", newPlan}};
        for (const auto& [name, change] : changes) {
            QTest::addRow("%s after a lap", name) << false << change;
            QTest::addRow("%s on a fresh start", name) << true << change;
        }
    }
    void eachChangeIsOneStep() {
        QFETCH(bool, fromFreshStart);
        QFETCH(std::function<void(Window&)>, change);
        Window w;
        if (!fromFreshStart) {
            // Rows "after a lap" first move all three sliders, so the change starts from a lap
            // already on screen.
            fixture::UserMovesTo(w.c(), Strategy::Metres(150, 1100, 1600));
        }
        QUndoStack& history = w.frmMain->history();
        const int steps = history.count();
        const Shown before = ShownBy(w);
        change(w);
        const Shown after = ShownBy(w);
        // Each change must add exactly one entry to the history, even a slider that pushes the
        // others along.
        QCOMPARE(history.count(), steps + 1);
        w.action("mnuUndo")->trigger();
        Compare(ShownBy(w), before);
        w.action("mnuRedo")->trigger();
        Compare(ShownBy(w), after);
        // A second undo after the redo proves that the step can be taken back more than once.
        w.action("mnuUndo")->trigger();
        Compare(ShownBy(w), before);
    }

    // Undo goes back through every step to the fresh start, Redo forward again to the last.
    void goesBackToTheStartAndForward() {
        Window w;
        // Holds five snapshots, while the history grows by six steps, because UserMovesTo moves
        // three sliders and each move is a step.
        std::vector<Shown> shown{ShownBy(w)};
        fixture::UserMovesTo(w.c(), Strategy::Metres(150, 1100, 1600));
        shown.push_back(ShownBy(w));
        QVERIFY(w.frmMain->openCircuit(otherCircuit_));
        shown.push_back(ShownBy(w));
        fixture::UserMoves(w.c().hscrDeactivation2, 1700);
        shown.push_back(ShownBy(w));
        w.frmMain->setCar(fixture::LightCar());
        shown.push_back(ShownBy(w));
        QCOMPARE(w.frmMain->history().count(), 6); // three sliders, circuit, slider, car
        while (w.frmMain->history().canUndo()) {
            w.action("mnuUndo")->trigger();
        }
        Compare(ShownBy(w), shown.front());
        // Undoing the circuit change also restores the window's circuit path, not just what it
        // shows.
        QCOMPARE(w.frmMain->circuitPath(), DefaultCircuit.toStdString());
        while (w.frmMain->history().canRedo()) {
            w.action("mnuRedo")->trigger();
        }
        Compare(ShownBy(w), shown.back());
        // A new change after undoing drops the steps that were undone.
        w.action("mnuUndo")->trigger();
        fixture::UserMoves(w.c().hscrDeactivation1, 100);
        QVERIFY(!w.frmMain->history().canRedo());
    }

    // Saving is not a step, and undo keeps the plan where it was saved: it only marks it unsaved.
    void undoAfterSavingKeepsThePlanFile() {
        const QString saved = folder_.filePath(QStringLiteral("undo.korlan"));
        Window w;
        fixture::UserMovesTo(w.c(), Strategy::Metres(150, 1100, 1600));
        const int steps = w.frmMain->history().count();
        // An empty optional from savePlan means the save worked, and the title then takes the
        // file's base name, "undo".
        QCOMPARE(w.frmMain->savePlan(saved), std::optional<QString>());
        QCOMPARE(w.frmMain->history().count(), steps);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - undo"));
        w.action("mnuUndo")->trigger();
        // The asterisk marks the plan as unsaved, while the plan path stays where it was saved.
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - undo*"));
        QCOMPARE(w.frmMain->planPath(), saved);
        w.action("mnuRedo")->trigger();
        // Redo returns to the state that was saved, so the asterisk goes away again.
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - undo"));
    }

    // The race settings are the plan's: a change marks it unsaved and the searches start from it.
    void raceSettingsBelongToThePlan() {
        // Starting from the plan file, the title shows the plan's name and the present lap carries
        // the plan's race settings.
        Window w(planFile_);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan"));
        QVERIFY(w.frmMain->presentLap().race == (korlan::RaceSettings{4, 22.0, 12.0}));
        // Only the first race field changes, yet that alone marks the plan unsaved, and undo
        // clears the mark.
        w.frmMain->setRace({5, 22.0, 12.0});
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan*"));
        w.action("mnuUndo")->trigger();
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan"));
    }
};

QTEST_MAIN(UndoWindowTest)
#include "undowindow_test.moc"
