#include "mainwindowfixture.h"

#include "calibratedialog.h"
#include "car.h"
#include "carfile.h"
#include "coastdown.h"
#include "coastruns.h"
#include "formwindow.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <optional>
#include <vector>

using korlan::CalibrateDialog;
using korlan::Car;
using korlan::CoastFit;
using korlan::FittedValue;
using korlan::PresentLap;
using korlan::test::CoastSpec;
using korlan::test::MadeCoast;

namespace {

constexpr double TrueRolling = 5.2;
constexpr double TrueDrag = 0.0231;
constexpr int FitTimeoutMs = 60000;

Car TeamCar() {
    Car car;
    car.name = "Team car";
    car.massKg = 95.0;
    return car;
}

// The runs one after the other in one CSV log of times, distances and speeds, with an engine
// column when `engine` is given (the same for every sample).
QString WriteLog(const QTemporaryDir& folder, const QString& name,
                 const std::vector<CoastSpec>& runs, std::optional<bool> engine = {}) {
    QString text = QStringLiteral("time_s,distance_m,speed_kmh");
    text += engine ? QStringLiteral(",engine\n") : QStringLiteral("\n");
    double start = 0.0;
    for (const CoastSpec& spec : runs) {
        const MadeCoast made = korlan::test::MakeCoastDown(spec);
        for (std::size_t i = 0; i < made.position.size(); ++i) {
            text += QStringLiteral("%1,%2,%3")
                        .arg(start + made.logged.time[i], 0, 'f', 3)
                        .arg(made.position[i], 0, 'f', 3)
                        .arg(made.logged.speed[i] * 3.6, 0, 'f', 4);
            text += engine ? (*engine ? QStringLiteral(",1\n") : QStringLiteral(",0\n"))
                           : QStringLiteral("\n");
        }
        start += made.logged.time.back() + 1.0;
    }
    QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size()) {
        return {};
    }
    return path;
}

// Three coast-downs of `spec` in three logs, each with its own noise.
QStringList ThreeLogs(const QTemporaryDir& folder, CoastSpec spec) {
    QStringList paths;
    for (unsigned i = 0; i < 3; ++i) {
        spec.seed = 31U + i;
        paths << WriteLog(folder, QStringLiteral("run%1.csv").arg(i + 1), {spec});
    }
    return paths;
}

void VerifyWithin(const FittedValue& fitted, double truth, double share, const char* what) {
    QVERIFY2(std::abs(fitted.value - truth) <= share * truth, what);
    QVERIFY2(fitted.low <= truth && truth <= fitted.high, what);
}

PresentLap LapWith(const Car& car) {
    PresentLap lap;
    lap.car = car;
    return lap;
}

// The points of every series of the kind in a chart.
template <typename Series> qsizetype PointsOf(const QChartView* view) {
    qsizetype count = 0;
    for (const QAbstractSeries* series : view->chart()->series()) {
        if (const auto* xy = qobject_cast<const Series*>(series)) {
            count += xy->count();
        }
    }
    return count;
}

bool FitDone(const CalibrateDialog& dialog) {
    return QTest::qWaitFor([&dialog] { return !dialog.isFitting(); }, FitTimeoutMs);
}

// The message box the dialog has open, closed once its text is read.
QString TakeMessage(QWidget* over) {
    QString text;
    if (auto* box = over->findChild<QMessageBox*>()) {
        text = box->text();
        box->done(QMessageBox::Ok);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return text;
}

} // namespace

class CalibrateDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the remembered folders stay out of the user's
        QVERIFY(folder_.isValid());
    }

    // Three logs of speeds are fitted in the background: the values lie within the tolerance
    // with their intervals round the truth, each run is drawn as logged and as fitted with what
    // the fit leaves, and "Use This Car" hands the window the base car with the fitted values.
    void fitsUsesAndSaves() {
        CalibrateDialog dialog([] { return LapWith(TeamCar()); });
        const CalibrateDialog::Parts& p = dialog.parts();
        QVERIFY(!p.useCar->isEnabled() && !p.save->isEnabled());
        QVERIFY(!p.slopes->isEnabled()); // no circuit open
        QSet<QChar> keys; // every button and the tick have an access key of their own
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (const qsizetype at = button->text().indexOf(QLatin1Char('&')); at >= 0) {
                const QChar key = button->text().at(at + 1).toLower();
                QVERIFY2(!keys.contains(key), qPrintable(button->text()));
                keys.insert(key);
            }
        }
        QCOMPARE(keys.size(), 5);
        std::vector<Car> chosen;
        connect(&dialog, &CalibrateDialog::carChosen, this,
                [&chosen](const Car& car) { chosen.push_back(car); });

        const QStringList logs = ThreeLogs(folder_, CoastSpec{});
        dialog.fitLogs(logs);
        QVERIFY(dialog.isFitting());
        QVERIFY(!p.open->isEnabled());
        QVERIFY(FitDone(dialog));
        QVERIFY2(dialog.fit(), qPrintable(p.message->text()));
        const CoastFit& fit = *dialog.fit();
        QCOMPARE(fit.runs, std::size_t{3});
        VerifyWithin(fit.rollingResistance, TrueRolling, 0.03, "rolling resistance");
        VerifyWithin(fit.airDrag, TrueDrag, 0.10, "air drag");
        QCOMPARE(p.logs->text(), QStringLiteral("run1.csv, run2.csv, run3.csv"));
        const QString values = p.values->text();
        QVERIFY2(values.contains(QStringLiteral("Rolling resistance: %1 N (95 %: %2 to %3)")
                                     .arg(QString::number(fit.rollingResistance.value, 'g', 4),
                                          QString::number(fit.rollingResistance.low, 'g', 4),
                                          QString::number(fit.rollingResistance.high, 'g', 4))),
                 qPrintable(values));
        QVERIFY2(values.contains(QStringLiteral("Air drag factor: ")), qPrintable(values));
        QVERIFY2(values.contains(QStringLiteral("3 runs, %1 samples; rms ").arg(fit.samples)),
                 qPrintable(values));
        QVERIFY(!values.contains(QStringLiteral("Engine power")));
        const auto samples = static_cast<qsizetype>(fit.samples);
        QCOMPARE(p.speedChart->chart()->series().size(), 6); // points and a line per run
        QCOMPARE(PointsOf<QScatterSeries>(p.speedChart), samples);
        QCOMPARE(PointsOf<QLineSeries>(p.speedChart), samples);
        QCOMPARE(PointsOf<QScatterSeries>(p.residualChart), samples);
        QVERIFY(p.speedAxis->max() >= 35.0 && p.speedAxis->min() == 0.0);

        QVERIFY(p.useCar->isEnabled() && p.save->isEnabled());
        p.useCar->click();
        QCOMPARE(chosen.size(), std::size_t{1});
        const Car car = chosen.front();
        Car expected = TeamCar();
        expected.name = "Team car (calibrated)";
        expected.rollingResistanceN = fit.rollingResistance.value;
        expected.airDragFactor = fit.airDrag.value;
        QCOMPARE(car, expected);
        QCOMPARE(dialog.calibratedCar(), expected);

        // Save As writes the car file the car reader reads back, over an older file (the file
        // dialog has asked) and never into a folder that is not there.
        const QString path = folder_.filePath(QStringLiteral("calibrated.json"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older car");
        }
        QVERIFY(dialog.saveFile(path));
        const korlan::Expected<Car> read = korlan::ReadCarFile(path.toStdString());
        QVERIFY2(read, read ? "" : read.error().message.c_str());
        QCOMPARE(read.value(), expected);
        QCOMPARE(p.message->text(), QStringLiteral("Saved as calibrated.json."));
        QVERIFY(!dialog.saveFile(folder_.filePath(QStringLiteral("missing/car.json"))));
        QVERIFY(TakeMessage(&dialog).contains(QStringLiteral("missing/car.json")));
    }

    // What gives no fit says why in one line, and leaves nothing to use or save; Close while a
    // fit runs stops it.
    void refusals_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("message");
        QTest::newRow("engine on throughout")
            << "engine"
            << "no coast-down: the engine runs throughout the log";
        QTest::newRow("too slow") << "slow"
                                  << "needs at least one run that coasts from above 25 km/h";
        QTest::newRow("no such file") << "missing"
                                      << "log file \"";
        QTest::newRow("not a log") << "garbage"
                                   << "log file \"";
    }
    void refusals() {
        QFETCH(QString, log);
        QFETCH(QString, message);
        CalibrateDialog dialog([] { return LapWith(TeamCar()); });
        const CalibrateDialog::Parts& p = dialog.parts();
        QString path = folder_.filePath(log + QStringLiteral(".csv"));
        if (log == QStringLiteral("engine")) {
            CoastSpec driven;
            driven.enginePowerW = 150.0;
            driven.fromKmh = 5.0;
            driven.toKmh = 30.0;
            path = WriteLog(folder_, QStringLiteral("engine.csv"), {driven}, true);
        } else if (log == QStringLiteral("slow")) {
            CoastSpec slow;
            slow.fromKmh = 20.0;
            path = WriteLog(folder_, QStringLiteral("slow.csv"), {slow});
        } else if (log == QStringLiteral("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("time_s,colour\n1,blue\n");
        }
        dialog.fitLogs({path});
        QVERIFY(FitDone(dialog));
        QVERIFY(!dialog.fit());
        QVERIFY2(p.message->text().contains(message), qPrintable(p.message->text()));
        QVERIFY(!p.message->text().contains(QLatin1Char('\n')));
        QVERIFY(!p.useCar->isEnabled() && !p.save->isEnabled());
        QVERIFY(p.open->isEnabled());
        QVERIFY(p.speedChart->chart()->series().isEmpty());
        QVERIFY(p.values->text().isEmpty());
        QVERIFY(!dialog.saveFile(folder_.filePath(QStringLiteral("never.json"))));
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("never.json"))));

        dialog.show();
        dialog.fitLogs(ThreeLogs(folder_, CoastSpec{}));
        p.close->click();
        QVERIFY(!dialog.isFitting());
        QVERIFY(!dialog.isVisible());
    }

    // From the window's Strategy menu, over the window and on its car: logs driven up a hill
    // of the window's circuit fit wrongly as level road and right over the circuit's slopes;
    // "Use This Car" gives the window the car, which Undo takes back.
    void overTheWindowsCircuit() {
        fixture::Points hill;
        for (int i = 1; i <= 100; ++i) {
            const double climb = i <= 50 ? 4.0 * (i - 1) : 4.0 * (100 - i);
            hill.push_back({33.0 * (i - 1), 0.0, climb});
        }
        const QString circuit = fixture::WriteCircuit(folder_, hill, QStringLiteral("HILL.CIR"));
        const fixture::StartedWindow w(circuit);
        auto* entry = w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuCalibrateCar"));
        QVERIFY(entry != nullptr);
        QCOMPARE(entry->text(), QStringLiteral("Ca&librate Car..."));
        entry->trigger();
        QPointer<CalibrateDialog> dialog = w.frmMain->window()->findChild<CalibrateDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        const CalibrateDialog::Parts& p = dialog->parts();
        QVERIFY(p.slopes->isEnabled() && !p.slopes->isChecked());

        CoastSpec spec;
        spec.massKg = Car{}.massKg; // the window's car
        spec.startAt = 100.0;
        spec.slopes =
            korlan::CircuitSlopes(*w.state, w.state->CumDistance(korlan::PointCount), 0.0, 3000.0);
        dialog->fitLogs(ThreeLogs(folder_, spec));
        QVERIFY(FitDone(*dialog));
        QVERIFY2(dialog->fit(), qPrintable(p.message->text()));
        // Level, the climb is taken for resistance.
        QVERIFY(dialog->fit()->rollingResistance.value > 1.5 * TrueRolling);

        p.slopes->click(); // fits again over the slopes
        QVERIFY(dialog->isFitting());
        QVERIFY(FitDone(*dialog));
        QVERIFY2(dialog->fit(), qPrintable(p.message->text()));
        VerifyWithin(dialog->fit()->rollingResistance, TrueRolling, 0.05, "rolling resistance");
        VerifyWithin(dialog->fit()->airDrag, TrueDrag, 0.15, "air drag");

        const Car calibrated = dialog->calibratedCar().value();
        QCOMPARE(calibrated.name, std::string("Default car (calibrated)"));
        p.useCar->click();
        QCOMPARE(w.frmMain->car(), calibrated);
        QVERIFY(dialog->isVisible());
        p.close->click();
        QTRY_VERIFY(dialog.isNull());
        w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuUndo"))->trigger();
        QCOMPARE(w.frmMain->car(), Car{});
    }
};

QTEST_MAIN(CalibrateDialogTest)
#include "calibratedialog_test.moc"
