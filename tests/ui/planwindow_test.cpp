/*
 * Drives a main window that is never shown to check plan files: opening one, starting with one,
 * saving, saving over the opened file, starting a new plan, the prompt on close, and refusing a
 * plan of a newer format. initTestCase copies the default circuit under another name into a
 * temporary folder and writes a plan for it. Tests then compare what the window shows, gathered by
 * ShownBy, with the same lap set by hand on the circuit through spelledOut. Each test builds a
 * Window, calls load before using it and unload when done. The caption gains a trailing asterisk
 * while the shown lap differs from the plan.
 */
#include "chartexport.h"
#include "checkbox.h"
#include "classiclook.h"
#include "formwindow.h"
#include "frmmain.h"
#include "label.h"
#include "planfile.h"
#include "slider.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using korlan::Strategy;

namespace {

const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A window that is never shown, loaded with `start` (a circuit or a plan file).
struct Window {
    // state is declared before frmMain, so it is built first and the window gets a reference to
    // it; destruction runs in reverse, so the window goes before the state it uses.
    explicit Window(const QString& start)
        : state(std::make_unique<korlan::ModGlobal>()),
          frmMain(std::make_unique<korlan::FrmMain>(*state, DefaultCircuit.toStdString(),
                                                    start.toStdString(),
                                                    korlan::FrmMain::Start::Headless)) {}
    std::unique_ptr<korlan::ModGlobal> state;
    std::unique_ptr<korlan::FrmMain> frmMain;
};

// What the window shows of its lap: the caption, the chart, the sliders and the figures.
struct Shown {
    QString title;
    QImage chart;
    Strategy strategy;
    int firstLapBox = 0;
    QStringList figures;
};

// The strategy is read back from the three sliders through Strategy::Metres rather than taken from
// the window's own record, so the sliders themselves are checked.
Shown ShownBy(korlan::FrmMain& w) {
    const korlan::MainControls& c = w.controls();
    return {w.window()->windowTitle(),
            korlan::ChartImage(*w.window(), 1),
            Strategy::Metres(c.hscrDeactivation1->value(), c.hscrActivation2->value(),
                             c.hscrDeactivation2->value()),
            c.chkFirstLap->value(),
            {c.lblASpeed->caption(), c.Label18time->caption(), c.Label18fuel->caption(),
             c.Label18->caption()}};
}

} // namespace

// A plan opened in the window shows exactly the lap its circuit file, car, strategy and kind
// of lap show when set by hand; only the caption names the plan.
class PlanWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds every file the tests write; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir folder_;
    QString circuit_;
    QString planFile_;
    // Written once in initTestCase and used as the expected plan by the tests after it.
    korlan::Plan plan_;

    // The same lap set by hand on the circuit file.
    Shown spelledOut() {
        // Built from the circuit copy, with the car set before load and then the plan's strategy
        // and kind of lap.
        Window w(circuit_);
        w.frmMain->setCar(plan_.car);
        w.frmMain->load();
        w.frmMain->ShowLap(plan_.strategy, plan_.firstLap);
        Shown shown = ShownBy(*w.frmMain);
        w.frmMain->unload();
        return shown;
    }

    // The title is left out because it names the plan in one window and the circuit file in the
    // other; callers compare it separately where it must match.
    static void compare(const Shown& actual, const Shown& expected) {
        QCOMPARE(actual.strategy, expected.strategy);
        QCOMPARE(actual.firstLapBox, expected.firstLapBox);
        QCOMPARE(actual.figures, expected.figures);
        QCOMPARE(actual.chart, expected.chart);
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        korlan::toolkit::ApplyClassicLook();
        // The copy has another name than the default circuit, so the caption shows whether the
        // name comes from the plan.
        circuit_ = folder_.filePath(QStringLiteral("OTHER.CIR"));
        QVERIFY(QFile::copy(DefaultCircuit, circuit_));
        plan_.name = "team plan";
        plan_.circuitName = "OTHER.CIR";
        // The plan carries the circuit's full text as well as its name.
        plan_.circuitText = ReadBytes(circuit_).toStdString();
        plan_.car.massKg = 90.0;
        plan_.strategy = Strategy::Metres(83, 629, 1440);
        plan_.firstLap = false;
        plan_.race = {4, 22.0, 12.0};
        planFile_ = folder_.filePath(QStringLiteral("team.korlan"));
        // WritePlanFile returns a falsy value when it succeeds.
        QVERIFY(!korlan::WritePlanFile(planFile_.toStdString(), plan_, false));
    }

    void openedPlanShowsItsLap() {
        Window w(DefaultCircuit);
        w.frmMain->load();
        // openCircuit takes plan files as well as circuit files.
        QVERIFY(w.frmMain->openCircuit(planFile_));
        const Shown shown = ShownBy(*w.frmMain);
        QCOMPARE(shown.title, QStringLiteral("KORLAN - team plan"));
        compare(shown, spelledOut());
        QCOMPARE(w.frmMain->car(), plan_.car);
        QCOMPARE(w.frmMain->planPath(), planFile_);
        // A change marks the plan unsaved; going back to the plan's lap clears the mark.
        w.frmMain->ShowLap(Strategy::Metres(83, 629, 1441), false);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan*"));
        w.frmMain->ShowLap(plan_.strategy, false);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan"));
        // A default car differs from the plan's 90 kg car, so it marks the plan too.
        w.frmMain->setCar(korlan::Car{});
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan*"));
        w.frmMain->setCar(plan_.car);
        w.frmMain->controls().chkFirstLap->setValue(1);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan*"));
        w.frmMain->controls().chkFirstLap->setValue(0);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan"));
        // Another circuit leaves the plan.
        QVERIFY(w.frmMain->openCircuit(circuit_));
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - OTHER.CIR"));
        QVERIFY(w.frmMain->planPath().isEmpty());
        w.frmMain->unload();
    }

    void startsWithAPlan() {
        Window w(planFile_);
        w.frmMain->load();
        QVERIFY(!w.frmMain->startupError().has_value());
        const Shown shown = ShownBy(*w.frmMain);
        QCOMPARE(shown.title, QStringLiteral("KORLAN - team plan"));
        compare(shown, spelledOut());
        w.frmMain->unload();
    }

    void savedPlanReadsBackTheWindowsWork() {
        Window w(circuit_);
        w.frmMain->setCar(plan_.car);
        w.frmMain->load();
        w.frmMain->ShowLap(plan_.strategy, plan_.firstLap);
        const QString saved = folder_.filePath(QStringLiteral("saved.korlan"));
        // savePlan returns an empty optional on success and error text otherwise; the caption then
        // takes the saved file's base name.
        QCOMPARE(w.frmMain->savePlan(saved), std::optional<QString>());
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - saved"));
        const korlan::Expected<korlan::Plan> read = korlan::ReadPlanFile(saved.toStdString());
        QVERIFY2(read.ok(), read.ok() ? "" : read.error().message.c_str());
        korlan::Plan expected = plan_;
        expected.name = "saved";
        // The plan's name follows the file name. This window started from the circuit, not the
        // plan, so it saves default race settings instead of plan_.race.
        expected.race = korlan::RaceSettings{};
        QVERIFY(*read == expected);
        w.frmMain->unload();
    }

    // A plan holds the circuit the window was built from, whatever became of its file since.
    void savedPlanHoldsTheCircuitAsOpened() {
        const QString circuit = folder_.filePath(QStringLiteral("CHANGING.CIR"));
        QVERIFY(QFile::copy(DefaultCircuit, circuit));
        Window w(circuit);
        w.frmMain->load();
        w.frmMain->ShowLap(plan_.strategy, plan_.firstLap);
        {
            // The circuit file is overwritten after load; the saved plan must still hold the text
            // the window was built from.
            QFile changed(circuit);
            QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
            changed.write("not the circuit the window shows\n");
        }
        const QString saved = folder_.filePath(QStringLiteral("changed.korlan"));
        QCOMPARE(w.frmMain->savePlan(saved), std::optional<QString>());
        korlan::Expected<korlan::Plan> read = korlan::ReadPlanFile(saved.toStdString());
        QVERIFY2(read.ok(), read.ok() ? "" : read.error().message.c_str());
        QCOMPARE(read.value().circuitText, plan_.circuitText);
        QCOMPARE(read.value().circuitName, std::string("CHANGING.CIR"));

        // The same holds once the file is gone.
        QVERIFY(QFile::remove(circuit));
        const QString again = folder_.filePath(QStringLiteral("deleted.korlan"));
        QCOMPARE(w.frmMain->savePlan(again), std::optional<QString>());
        read = korlan::ReadPlanFile(again.toStdString());
        QVERIFY(read.ok());
        QCOMPARE(read.value().circuitText, plan_.circuitText);
        w.frmMain->unload();
    }

    // "Save Plan" writes the window's work over the plan file it opened.
    void savePlanWritesTheOpenedFile() {
        const QString copy = folder_.filePath(QStringLiteral("copy.korlan"));
        QVERIFY(QFile::copy(planFile_, copy));
        Window w(copy);
        w.frmMain->load();
        w.frmMain->ShowLap(Strategy::Metres(50, 60, 70), true);
        // The menu action is found by its object name.
        auto* save = w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuSavePlan"));
        QVERIFY(save != nullptr);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan*"));
        save->trigger();
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team plan"));
        const korlan::Expected<korlan::Plan> read = korlan::ReadPlanFile(copy.toStdString());
        QVERIFY(read.ok());
        // Saving over the opened plan keeps its name and race settings; only the strategy and kind
        // of lap change.
        korlan::Plan expected = plan_;
        expected.strategy = Strategy::Metres(50, 60, 70);
        expected.firstLap = true;
        QVERIFY(*read == expected);
        w.frmMain->unload();
    }

    // "New Plan" leaves the plan for the default circuit and car, as from a fresh start.
    void newPlanIsAFreshStart() {
        Window fresh(DefaultCircuit);
        fresh.frmMain->load();
        const Shown expected = ShownBy(*fresh.frmMain);
        fresh.frmMain->unload();

        Window w(planFile_);
        w.frmMain->load();
        auto* newPlan = w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuNewPlan"));
        QVERIFY(newPlan != nullptr);
        newPlan->trigger();
        const Shown shown = ShownBy(*w.frmMain);
        QCOMPARE(shown.title, expected.title);
        compare(shown, expected);
        QCOMPARE(w.frmMain->car(), korlan::Car{});
        QVERIFY(w.frmMain->planPath().isEmpty());
        w.frmMain->unload();
    }

    // Closing with unsaved changes asks first: Cancel keeps the window, Save writes the plan.
    void closingAsksAboutUnsavedWork() {
        const QString copy = folder_.filePath(QStringLiteral("closing.korlan"));
        QVERIFY(QFile::copy(planFile_, copy));
        Window w(copy);
        w.frmMain->load();
        w.frmMain->ShowLap(Strategy::Metres(10, 20, 30), false);
        // Queues a zero-delay timer that clicks the given button on the active modal box. The
        // timer fires inside the box's own event loop once close() opens it; with no box it does
        // nothing.
        const auto answer = [](QMessageBox::StandardButton button) {
            QTimer::singleShot(0, [button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box != nullptr) {
                    box->button(button)->click();
                }
            });
        };
        answer(QMessageBox::Cancel);
        w.frmMain->window()->close();
        // Cancel leaves the window loaded.
        QVERIFY(w.frmMain->isLoaded());
        answer(QMessageBox::Save);
        w.frmMain->window()->close();
        // Save writes the plan to the opened copy and lets the window close and unload.
        QVERIFY(!w.frmMain->isLoaded());
        const korlan::Expected<korlan::Plan> read = korlan::ReadPlanFile(copy.toStdString());
        QVERIFY(read.ok());
        QCOMPARE(read.value().strategy, Strategy::Metres(10, 20, 30));
    }

    void refusedPlanChangesNothing() {
        QString text = QString::fromUtf8(ReadBytes(planFile_));
        // Raising the format number makes the file claim a newer format, which openCircuit must
        // refuse by returning false.
        text.replace(QStringLiteral("\"korlan_plan\": 1"), QStringLiteral("\"korlan_plan\": 2"));
        const QString newer = folder_.filePath(QStringLiteral("newer.korlan"));
        QFile file(newer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();

        Window w(circuit_);
        w.frmMain->load();
        w.frmMain->ShowLap(Strategy::Metres(100, 200, 300), true);
        const Shown before = ShownBy(*w.frmMain);
        QVERIFY(!w.frmMain->openCircuit(newer));
        const Shown after = ShownBy(*w.frmMain);
        QCOMPARE(after.title, before.title);
        // A refused file must leave caption, sliders, box, figures and chart exactly as before.
        compare(after, before);
        w.frmMain->unload();
    }
};

QTEST_MAIN(PlanWindowTest)
#include "planwindow_test.moc"
