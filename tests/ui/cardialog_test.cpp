#include "mainwindowfixture.h"

#include "car.h"
#include "cardialog.h"
#include "carfile.h"
#include "checkbox.h"
#include "formwindow.h"
#include "lapsimulation.h"
#include "numberfield.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <cstddef>
#include <memory>

using fixture::Captions;
using fixture::SliderValues;
using fixture::StartedWindow;
using korlan::Car;
using korlan::CarDialog;
using korlan::Strategy;
using korlan::toolkit::NumberField;

namespace {

constexpr std::size_t Mass = 0; // the first value the dialog lists

Car HeavyCar() {
    Car car;
    car.name = "Heavy";
    car.massKg = 120.5;
    car.enginePowerW = 260.0;
    return car;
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

// Opens the car dialog from the window's menu, as the user does.
CarDialog* OpenCarDialog(const StartedWindow& w) {
    auto* entry = w.frmMain->window()->findChild<QAction*>(QStringLiteral("mnuCar"));
    if (entry == nullptr) {
        return nullptr;
    }
    entry->trigger();
    return w.frmMain->window()->findChild<CarDialog*>();
}

} // namespace

class CarDialogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString castellet_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the remembered folders stay out of the user's
        QVERIFY(folder_.isValid());
        castellet_ = QFINDTESTDATA("../../data/CASTEL99.CIR");
        QVERIFY(!castellet_.isEmpty());
    }

    // Every value shows with its unit and reads back as the very double; typed values are taken
    // as typed; Defaults brings back the default car.
    void editAndReset() {
        CarDialog dialog(HeavyCar());
        const CarDialog::Parts& p = dialog.parts();
        QCOMPARE(dialog.car(), HeavyCar());
        QCOMPARE(p.name->text(), QStringLiteral("Heavy"));
        QCOMPARE(p.values[Mass]->text(), QStringLiteral("120.5"));
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            texts << label->text();
        }
        for (const char* unit : {"kg", "W at the wheels", "m/s²", "m/s", "km/h"}) {
            QVERIFY2(texts.contains(QString::fromUtf8(unit)), unit);
        }

        p.values[Mass]->clear();
        QTest::keyClicks(p.values[Mass], QStringLiteral("30.5"));
        p.name->setText(QStringLiteral("Light"));
        QVERIFY(dialog.car());
        QCOMPARE(dialog.car()->massKg, 30.5);
        QCOMPARE(dialog.car()->name, std::string("Light"));
        QVERIFY(p.ok->isEnabled());

        p.defaults->click();
        QCOMPARE(dialog.car(), Car{});
        for (std::size_t i = 0; i < CarDialog::Values.size(); ++i) {
            QCOMPARE(NumberField::Parse(p.values[i]->text()), Car{}.*CarDialog::Values[i].member);
        }
        QCOMPARE(p.values[8]->text(), QStringLiteral("0.4583333333333333"));
    }

    // The engine start speed shows in km/h and is taken as typed; 0 (start at any speed) is a
    // speed, below 0 none.
    void engineStartSpeed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("above the default") << "20.5" << true;
        QTest::newRow("any speed") << "0" << true;
        QTest::newRow("below 0") << "-1" << false;
    }
    void engineStartSpeed() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        CarDialog dialog(Car{});
        const CarDialog::Parts& p = dialog.parts();
        auto* field = dialog.findChild<NumberField*>(QStringLiteral("Engine start speed"));
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), QStringLiteral("12"));
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(p.ok->isEnabled(), accepted);
        QCOMPARE(dialog.car().has_value(), accepted);
        if (accepted) {
            Car expected;
            expected.engineStartSpeedKmh = NumberField::Parse(typed).value();
            QCOMPARE(dialog.car(), expected);
        } else {
            QVERIFY2(p.message->text().contains(QStringLiteral("engine_start_speed_kmh")),
                     qPrintable(p.message->text()));
        }
    }

    // The engine start energy: 0 (a start costs nothing) up to 10^6 J, refused beyond with the
    // field named.
    void engineStartEnergy_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("none") << "0" << true;
        QTest::newRow("a dear start") << "2500" << true;
        QTest::newRow("the most") << "1000000" << true;
        QTest::newRow("beyond the most") << "1000001" << false;
        QTest::newRow("below 0") << "-1" << false;
    }
    void engineStartEnergy() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        CarDialog dialog(Car{});
        const CarDialog::Parts& p = dialog.parts();
        auto* field = dialog.findChild<NumberField*>(QStringLiteral("Engine start energy"));
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), QStringLiteral("0"));
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(p.ok->isEnabled(), accepted);
        if (accepted) {
            Car expected;
            expected.engineStartEnergyJ = NumberField::Parse(typed).value();
            QCOMPARE(dialog.car(), expected);
        } else {
            QVERIFY2(p.message->text().contains(QStringLiteral("engine_start_energy_j")),
                     qPrintable(p.message->text()));
        }
    }

    // Input that is no number stays as typed, in red with the reason; OK and Save wait for a
    // number. The decimal point is "." whatever the language of the system.
    void invalidInput_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("number");
        QTest::newRow("letters") << "heavy" << false;
        QTest::newRow("decimal comma") << "80,5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("two points") << "80.5.1" << false;
        QTest::newRow("infinite") << "inf" << false;
        QTest::newRow("beyond a double") << "1e999" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("decimal point") << "80.5" << true;
        QTest::newRow("blanks around") << " 81 " << true;
        QTest::newRow("exponent") << "8.1e1" << true;
    }
    void invalidInput() {
        QFETCH(QString, typed);
        QFETCH(bool, number);
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CarDialog dialog(Car{});
        const CarDialog::Parts& p = dialog.parts();
        p.values[Mass]->clear();
        QTest::keyClicks(p.values[Mass], typed);
        QLocale::setDefault(before);

        QCOMPARE(p.values[Mass]->text(), typed);
        QCOMPARE(p.values[Mass]->isAcceptable(), number);
        QCOMPARE(p.ok->isEnabled(), number);
        QCOMPARE(p.save->isEnabled(), number);
        QCOMPARE(dialog.car().has_value(), number);
        if (!number) {
            QCOMPARE(p.message->text(),
                     QStringLiteral("Mass: is not a number (use . as the decimal point)"));
            QCOMPARE(p.values[Mass]->toolTip(),
                     QStringLiteral("is not a number (use . as the decimal point)"));
            QVERIFY(p.values[Mass]->palette().color(QPalette::Base) !=
                    p.values[1]->palette().color(QPalette::Base));
            // OK refuses: the dialog stays open.
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Return);
            QVERIFY(dialog.isVisible());
        } else {
            QCOMPARE(dialog.car()->massKg, NumberField::Parse(typed).value());
            QCOMPARE(p.message->text(), QString());
        }
    }

    // A car the one-second step cannot drive is refused as the car file refuses it: the value
    // is marked, the message names the fields and OK waits.
    void carTheStepCannotDrive_data() {
        QTest::addColumn<QString>("mass");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1 kg") << "1" << false;
        QTest::newRow("2 kg") << "2" << false;
        QTest::newRow("40 kg") << "40" << true;
    }
    void carTheStepCannotDrive() {
        QFETCH(QString, mass);
        QFETCH(bool, accepted);
        CarDialog dialog(Car{});
        const CarDialog::Parts& p = dialog.parts();
        p.values[Mass]->clear();
        QTest::keyClicks(p.values[Mass], mass);
        QCOMPARE(dialog.car().has_value(), accepted);
        QCOMPARE(p.ok->isEnabled(), accepted);
        QCOMPARE(
            p.message->text().startsWith(QStringLiteral("fields mass_kg and engine_power_w: ")),
            !accepted);
    }

    // A file that cannot be used says so, naming the file, and leaves every field as it was.
    void badFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{ mass: heavy");
        QTest::newRow("not an object") << QByteArray("[80, 9.81]");
    }
    void badFileChangesNothing() {
        QFETCH(QByteArray, content);
        const QString path = folder_.filePath(QStringLiteral("bad car.json"));
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        CarDialog dialog(HeavyCar());
        dialog.show();
        dialog.parts().values[Mass]->setText(QStringLiteral("99"));
        QVERIFY(!dialog.openFile(path));
        const QString message = TakeMessage(&dialog);
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("left as it was")));
        Car expected = HeavyCar();
        expected.massKg = 99.0;
        QCOMPARE(dialog.car(), expected);
    }

    // Saving replaces the file at once with the car's text; a place that cannot be written says
    // so, naming the file.
    void save() {
        CarDialog dialog(HeavyCar());
        dialog.show();
        const QString path = folder_.filePath(QStringLiteral("heavy.json"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older car");
        }
        QVERIFY(dialog.saveFile(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().toStdString(), korlan::CarJson(HeavyCar()));
        // No temporary file is left beside it.
        QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("heavy*")}, QDir::Files).size(), 1);

        const QString nowhere = folder_.filePath(QStringLiteral("no such folder/heavy.json"));
        QVERIFY(!dialog.saveFile(nowhere));
        const QString message = TakeMessage(&dialog);
        QVERIFY2(message.contains(QDir::toNativeSeparators(nowhere)), qPrintable(message));
        QVERIFY(!QFile::exists(nowhere));
    }

    // OK with another car runs the present strategy's lap again with it and the "First Lap" box
    // as it stands; the sliders stay. Every later lap of the window uses that car.
    void okResimulatesWithTheNewCar_data() {
        QTest::addColumn<int>("box");
        QTest::newRow("first lap") << 1;
        QTest::newRow("flying lap, unticked since the last run") << 0;
    }
    void okResimulatesWithTheNewCar() {
        QFETCH(int, box);
        const StartedWindow w(castellet_);
        const korlan::MainControls& c = w.c();
        const Strategy strategy{900, 1600, 2600};
        fixture::UserMovesTo(c, strategy);
        c.chkFirstLap->setValue(box);
        const QStringList before = Captions(c);
        korlan::ModGlobal expected = *w.state;
        korlan::SimulateLap(expected, box, c.hscrDeactivation2->max(), HeavyCar());

        QPointer<CarDialog> dialog = OpenCarDialog(w);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->car(), Car{});
        dialog->showCar(HeavyCar());
        w.frmMain->trace() = {};
        dialog->parts().ok->click();
        QTRY_VERIFY(dialog.isNull());

        QCOMPARE(w.frmMain->car(), HeavyCar());
        QCOMPARE(w.frmMain->trace().simulatedStrategies, std::vector<Strategy>{strategy});
        QCOMPARE(w.frmMain->trace().events.size(), 0);
        QCOMPARE(SliderValues(c), strategy);
        QCOMPARE(Captions(c), Captions(expected, HeavyCar()));
        QVERIFY(Captions(c) != before);
        QCOMPARE(w.state->StepSpeed(1), HeavyCar().StartSpeed(box));

        // A slider move drives the new car too.
        fixture::UserMoves(c.hscrDeactivation2, 2700);
        korlan::ModGlobal moved = expected;
        moved.Deactivation2 = 2700;
        korlan::SimulateLap(moved, box, c.hscrDeactivation2->max(), HeavyCar());
        QCOMPARE(Captions(c), Captions(moved, HeavyCar()));

        // And the dialog opens again on the window's car.
        dialog = OpenCarDialog(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->car(), HeavyCar());
        dialog->parts().cancel->click();
    }

    // The same car, or Cancel after edits, changes nothing: no lap is run.
    void sameCarChangesNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("OK, nothing edited") << false;
        QTest::newRow("Cancel after an edit") << true;
    }
    void sameCarChangesNothing() {
        QFETCH(bool, cancel);
        const StartedWindow w(castellet_);
        const korlan::MainControls& c = w.c();
        fixture::UserMovesTo(c, {900, 1600, 2600});
        c.chkFirstLap->setValue(0); // shown only after the next run
        const QStringList before = Captions(c);
        const QImage chart = w.frmMain->surface().image();
        w.frmMain->trace() = {};

        QPointer<CarDialog> dialog = OpenCarDialog(w);
        QVERIFY(dialog);
        if (cancel) {
            dialog->showCar(HeavyCar());
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            dialog->parts().ok->click();
        }
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(w.frmMain->car(), Car{});
        QVERIFY(w.frmMain->trace().simulatedStrategies.empty());
        QCOMPARE(w.frmMain->trace().drawings, 0);
        QCOMPARE(Captions(c), before);
        QCOMPARE(w.frmMain->surface().image(), chart);
    }
};

QTEST_MAIN(CarDialogTest)
#include "cardialog_test.moc"
