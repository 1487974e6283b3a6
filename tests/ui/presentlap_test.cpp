/*
 * Checks that the lap the headless main window hands out through presentLap matches FreshLap,
 * which computes the lap from a separately loaded circuit without any window. Both must agree on
 * lap limit, strategy, first-lap box and last run, and on the captions, report figures and speed
 * tables they produce. Before any lap is shown, the window offers start-up figures with no last
 * run, and the first-lap box alone sets the kind of lap.
 */
#include "mainwindowfixture.h"

#include "checkbox.h"
#include "lapreport.h"
#include "presentlap.h"
#include "tracktables.h"
#include "windowexports.h"

#include <QTest>

#include <memory>

using korlan::Car;
using korlan::ModGlobal;
using korlan::PresentLap;
using korlan::Strategy;

// Registering Strategy lets it serve as a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Strategy)

namespace {

const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

Car HeavyCar() {
    // Given its own name and a 95 kg mass so the heavy rows pass a car other than the default one.
    Car car;
    car.name = "heavy";
    car.massKg = 95.0;
    return car;
}

} // namespace

// The present lap as the window hands it out, and as the headless export computes it without a
// window: the same lap, the same figures, the same report.
class PresentLapTest : public QObject {
    Q_OBJECT

private slots:
    void freshLapIsTheWindowsLap_data() {
        QTest::addColumn<Strategy>("strategy");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("heavy");
        QTest::newRow("engine never on") << Strategy{0, 0, 0} << 1 << false;
        QTest::newRow("three bursts, first lap") << Strategy{83, 629, 1440} << 1 << false;
        QTest::newRow("three bursts, flying") << Strategy{83, 629, 1440} << 0 << false;
        QTest::newRow("late cut, heavy car") << Strategy{1200, 1800, 2600} << 1 << true;
        QTest::newRow("long second burst, flying, heavy car")
            << Strategy{500, 1000, 3200} << 0 << true;
    }
    void freshLapIsTheWindowsLap() {
        QFETCH(Strategy, strategy);
        QFETCH(int, box);
        QFETCH(bool, heavy);
        const Car car = heavy ? HeavyCar() : Car{};

        auto windowState = std::make_unique<ModGlobal>();
        korlan::FrmMain frmMain(*windowState, DefaultCircuit.toStdString(), {},
                                korlan::FrmMain::Start::Headless);
        frmMain.setCar(car);
        frmMain.load();
        // The window takes the box as a bool, while FreshLap below takes it as an int.
        frmMain.ShowLap(strategy, box == 1);
        const PresentLap shown = frmMain.presentLap();

        auto track = std::make_unique<ModGlobal>();
        // LoadCircuit returns a falsy value when it succeeds, filling a state of its own apart
        // from the window's.
        QVERIFY(!korlan::LoadCircuit(DefaultCircuit.toStdString(), *track));
        const PresentLap fresh =
            korlan::FreshLap(*track, DefaultCircuit.toStdString(), car, strategy, box);

        // The lap limit must equal the maximum of the third slider.
        QCOMPARE(fresh.lapLimit, frmMain.controls().hscrDeactivation2->max());
        QCOMPARE(fresh.lapLimit, shown.lapLimit);
        QCOMPARE(fresh.strategy, shown.strategy);
        QCOMPARE(fresh.firstLapBox, shown.firstLapBox);
        QVERIFY(fresh.lastRun && shown.lastRun);
        QCOMPARE(fresh.lastRun->strategy, shown.lastRun->strategy);
        QCOMPARE(fresh.lastRun->lapLimit, shown.lastRun->lapLimit);
        // The figures are the window's captions, computed rather than read back.
        QCOMPARE(
            fixture::Captions(frmMain.controls()),
            QStringList(
                {QString::fromStdString(korlan::AverageSpeedCaption(fresh.figures.averageSpeedKmh)),
                 QString::fromStdString(korlan::MotorTimeCaption(fresh.figures.motorTime)),
                 QString::fromStdString(korlan::FuelCaption(fresh.figures.fuel)),
                 QString::fromStdString(korlan::TotalKmsCaption(fresh.figures.totalKms))}));
        // Both reports get the same fixed day, so only the lap decides their figures.
        const QDate day(2026, 5, 1);
        QCOMPARE(korlan::FiguresText(korlan::ReportOf(fresh, day)),
                 korlan::FiguresText(korlan::ReportOf(frmMain, day)));
        // FreshLap fills the speed tables in track, and they must equal the window's tables value
        // for value.
        QCOMPARE(track->StepSpeed.values(), windowState->StepSpeed.values());
        QCOMPARE(track->PointSpeed.values(), windowState->PointSpeed.values());
        frmMain.unload();
    }

    // Before the first run the window shows the start-up figures, and the box decides the kind.
    void noRunBeforeTheFirstMove() {
        auto state = std::make_unique<ModGlobal>();
        korlan::FrmMain frmMain(*state, DefaultCircuit.toStdString(), {},
                                korlan::FrmMain::Start::Headless);
        frmMain.load();
        PresentLap lap = frmMain.presentLap();
        // No run exists until a lap is shown, so lastRun is empty.
        QVERIFY(!lap.lastRun);
        QCOMPARE(lap.lapLimit, frmMain.controls().hscrDeactivation2->max());
        QCOMPARE(QString::fromStdString(korlan::AverageSpeedCaption(lap.figures.averageSpeedKmh)),
                 frmMain.controls().lblASpeed->caption());
        // Changing only the checkbox, with no new run, must change firstLapBox and the report's
        // kind of lap.
        frmMain.controls().chkFirstLap->setValue(0);
        lap = frmMain.presentLap();
        QCOMPARE(lap.firstLapBox, 0);
        QVERIFY(!korlan::ReportOf(lap).firstLap);
        frmMain.unload();
    }
};

QTEST_MAIN(PresentLapTest)
#include "presentlap_test.moc"
