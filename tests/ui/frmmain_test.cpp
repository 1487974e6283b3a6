/*
 * Checks the strategy window: the controls exactly as defined, their stacking and tab order, the
 * start-up sequence behind the introduction, failures on bad circuit files, how a start-up failure
 * is reported, the ways to end the program, and when the First Lap box takes effect. StartedWindow
 * from the fixture provides an FrmMain that has already started on the circuit written in
 * initTestCase. LayoutProbe rebuilds only the controls on a plain form, so their defined state can
 * be checked without any load-time changes. A shared temporary folder holds the valid circuit and
 * the broken files written by the failure tests.
 */
#include "mainwindowfixture.h"
#include "namedpipe.h"

#include "checkbox.h"
#include "classiclook.h"
#include "label.h"
#include "mainlayout.h"
#include "slider.h"
#include "startupreport.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <optional>
#include <sstream>

using fixture::StartedWindow;
using korlan::FrmMain;
using korlan::MainControls;
using korlan::testing_support::NamedPipe;
using korlan::testing_support::UnblockAfter;
using korlan::toolkit::Alignment;
using korlan::toolkit::Label;

namespace {

// The strategy window's controls on a plain form, exactly as defined, before any load event.
class LayoutProbe : public korlan::toolkit::Form {
public:
    // Uses the main window's settings, so the probe's window has the same attributes as the real
    // one but none of FrmMain's behaviour.
    LayoutProbe() : Form(korlan::MainSettings()) {}
    MainControls controls;

protected:
    // Runs during load(). It keeps the handles returned by CreateMainControls so that the tests
    // can reach the controls by field as well as by name.
    void createControls(korlan::toolkit::FormWindow& window) override {
        controls = korlan::CreateMainControls(window);
    }
};

// Stands for the number of lines of a circuit that is a named pipe nobody writes to.
constexpr int NamedPipeLines = -2;

// Converts twips to pixels by integer division, which truncates: Pixels(6840, 4800, 1215, 495)
// gives QRect(456, 320, 81, 33).
QRect Pixels(int left, int top, int width, int height) {
    return {left / 15, top / 15, width / 15, height / 15};
}

} // namespace

class FrmMainTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the circuit written by initTestCase remains available
    // to every test.
    QTemporaryDir folder_;
    QString circuit_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Later tests expect this circuit's point 100 to have a first column of 3289.5 and point 1
        // a third column of 12.3.
        circuit_ = fixture::WriteCircuit(folder_, fixture::Straight(3289.5, 123));
    }

    void windowSettings() {
        const StartedWindow w(circuit_);
        korlan::toolkit::FormWindow* window = w.frmMain->window();
        QCOMPARE(window->windowTitle(), QStringLiteral("KORLAN"));
        // (48, 432) and 8400 x 5436 twips; the menu bar lies above the inner area.
        const int menuBar = window->menuBar()->height();
        QVERIFY(menuBar > 0);
        // The window's height is the inner area plus the menu bar, so only the inner area has the
        // fixed 560 x 362 size; the menu bar's height depends on the platform style.
        QCOMPARE(window->geometry(), QRect(3, 29, 560, menuBar + 362));
        QCOMPARE(window->innerArea()->geometry(), QRect(0, menuBar, 560, 362));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // A zero minimum size shows that the window is not fixed and can be resized.
        QCOMPARE(window->minimumSize(), QSize(0, 0)); // sizable
    }

    void controlsAsDefined_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("autoSize");
        const QColor black(0, 0, 0);
        const QColor teal(0, 128, 128);
        // Builds one row. The defaults describe the common case: black text, not centred, opaque,
        // and not sized to fit. Rows that differ pass the values up to the one they need.
        const auto row = [&](const char* name, QRect place, const char* caption,
                             QColor colour = QColor(0, 0, 0), bool centred = false,
                             bool transparent = false, bool autoSize = false) {
            QTest::newRow(name) << QString(name) << place << QString(caption) << colour << centred
                                << transparent << autoSize;
        };
        row("chkFirstLap", Pixels(6840, 4800, 1215, 495), "First Lap");
        row("hscrDeactivation2", Pixels(240, 4200, 6375, 255), "");
        row("hscrActivation2", Pixels(240, 3720, 6375, 255), "");
        row("hscrDeactivation1", Pixels(240, 3240, 6375, 255), "");
        row("cmdSimulate", Pixels(1440, 4800, 1095, 375), "&Simulate...");
        row("cmdExit", Pixels(240, 4800, 1095, 375), "E&xit");
        row("Label18", Pixels(6000, 5040, 615, 375), "0", black, true);
        row("Label15", Pixels(6000, 4800, 735, 255), "total Kms:");
        row("Label18time", Pixels(3600, 5040, 975, 375), "0", black, true);
        row("Label18fuel", Pixels(2520, 5040, 1095, 375), "0", black, true);
        row("Label17", Pixels(3600, 4800, 975, 255), "motor time:");
        row("Label16", Pixels(2760, 4800, 495, 255), "Fuel:");
        row("lblASpeed", Pixels(4680, 5040, 1215, 375), "0", black, true);
        row("Label14", Pixels(4680, 4800, 1335, 255), "Average Speed");
        row("Label13", Pixels(480, 120, 8055, 495), "Simulation of the Circuit Varennel", black,
            true);
        row("Label12", Pixels(120, 1080, 180, 195), "30", teal, false, false, true);
        row("Label11", Pixels(120, 2040, 135, 195), " 0", teal, false, false, true);
        row("Label10", Pixels(120, 720, 495, 195), "v [m/s]", teal, false, false, true);
        row("Label9", Pixels(120, 1440, 180, 195), "20", teal, false, false, true);
        row("Label8", Pixels(120, 1680, 180, 195), "10", teal, false, false, true);
        row("Label7", Pixels(6840, 2520, 1215, 495), "speed of the vehicle", teal);
        row("Label5", Pixels(6840, 1800, 1215, 735), "differentiation = gradient of the road",
            QColor(192, 0, 0));
        row("Label4", Pixels(6840, 1320, 1215, 495), "height of the road");
        row("Label6", Pixels(6840, 960, 1215, 255), "state of engine");
        // These captions read "Label6" because the probe runs no load event; FrmMain is expected
        // to replace them later.
        row("lblDeactivation2km", Pixels(240, 4440, 6375, 255), "Label6", black, true);
        row("lblActivation2km", Pixels(240, 3960, 6375, 255), "Label6", black, true);
        row("lblDeactivation1km", Pixels(240, 3480, 6375, 255), "Label6", black, true);
        row("lbloff2", Pixels(1920, 960, 1215, 495), "off", black, true, true);
        row("lbloff1", Pixels(3360, 960, 1215, 495), "off", black, true, true);
        row("lblOn2", Pixels(3600, 960, 1215, 495), "on", black, true, true);
        row("lblOn1", Pixels(840, 960, 1095, 615), "on", black, true, true);
        row("Label3", Pixels(6840, 4200, 1575, 495), "Second deactivation of the engine",
            QColor(0, 0, 192));
        row("Label2", Pixels(6840, 3720, 1335, 495), "Second activation of the engine",
            QColor(192, 0, 192));
        row("Label1", Pixels(6840, 3240, 1215, 495), "First deactivation of the engine",
            QColor(0, 128, 0));
    }
    void controlsAsDefined() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(bool, centred);
        QFETCH(bool, transparent);
        QFETCH(bool, autoSize);
        LayoutProbe probe;
        probe.load();
        // The control is looked up as a plain QWidget and then checked by its actual type. A name
        // that matches no control fails at once.
        auto* control = probe.window()->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        if (auto* label = qobject_cast<Label*>(control)) {
            QCOMPARE(label->caption(), caption);
            QCOMPARE(label->textColour(), colour);
            QCOMPARE(label->alignment() == Alignment::Centre, centred);
            QCOMPARE(label->isTransparent(), transparent);
            QCOMPARE(label->autoSize(), autoSize);
            // An auto-sized label sets its own width from its caption, so only the defined corner
            // and a non-zero width are checked.
            if (autoSize) { // fitted to the caption, from its defined corner
                QCOMPARE(label->geometry().topLeft(), place.topLeft());
                QVERIFY(label->width() > 0);
            } else {
                QCOMPARE(label->geometry(), place);
            }
            // Only the title label uses its own font, which is bold and italic. Every other label
            // uses the narrow family, neither bold nor italic.
            const bool title = name == "Label13";
            QCOMPARE(QFontInfo(label->font()).family(),
                     title ? QStringLiteral("DejaVu Sans")
                           : QStringLiteral("Liberation Sans Narrow"));
            QCOMPARE(label->font().bold(), title);
            QCOMPARE(label->font().italic(), title);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->geometry(), place);
        } else {
            // Any control that is neither a label nor a button must be a slider, starting at 0
            // with a range up to 32767 and steps of 1.
            auto* slider = qobject_cast<korlan::toolkit::Slider*>(control);
            QVERIFY(slider != nullptr);
            QCOMPARE(slider->geometry(), place);
            QCOMPARE(slider->value(), 0);
            QCOMPARE(slider->max(), 32767);
            QCOMPARE(slider->smallChange(), 1);
            QCOMPARE(slider->largeChange(), 1);
        }
        probe.unload();
    }

    // The first control of the definition lies in front: stacking follows the definition.
    void stackedInDefinitionOrder() {
        LayoutProbe probe;
        probe.load();
        const MainControls& c = probe.controls;
        const QObjectList& children = probe.window()->children();
        // Listed from front to back: each control must come later in the child list, and so be
        // drawn in front, than the one after it in this list.
        const std::vector<QObject*> frontToBack{
            c.chkFirstLap, c.hscrDeactivation2, c.cmdExit, c.Label18,
            c.Label13,     c.lbloff2,           c.lblOn1,  c.Label1};
        for (std::size_t i = 1; i < frontToBack.size(); ++i) {
            // The failure message names the control that is out of order.
            QVERIFY2(children.indexOf(frontToBack[i - 1]) > children.indexOf(frontToBack[i]),
                     qPrintable(frontToBack[i]->objectName()));
        }
        probe.unload();
    }

    void focusOrder() {
        const StartedWindow w(circuit_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        const MainControls& c = w.c();
        // Exit holds the focus right after start-up. Six Tab presses must visit the listed
        // controls in order and wrap back around to Exit.
        QCOMPARE(QApplication::focusWidget(), c.cmdExit);
        for (QWidget* next :
             std::vector<QWidget*>{c.cmdSimulate, c.hscrDeactivation1, c.hscrActivation2,
                                   c.hscrDeactivation2, c.chkFirstLap, c.cmdExit}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void startUpRunsInOrder() {
        // A fresh global state, so that every value checked afterwards was set by this start-up
        // alone.
        auto state = std::make_unique<korlan::ModGlobal>();
        FrmMain frmMain(*state, circuit_.toStdString());
        bool introFirst = false;
        // The callback runs while the introduction is modal. It records whether the window is
        // still hidden, the box still unset, the circuit still empty and nothing drawn yet.
        fixture::DismissIntroWhenShown([&] {
            // The introduction is up; nothing else of the start-up has happened yet.
            introFirst = QApplication::activeModalWidget() != frmMain.window() &&
                         !frmMain.window()->isVisible() &&
                         frmMain.controls().chkFirstLap->value() == 0 &&
                         state->Circuit(100, 1) == 0.0 && frmMain.trace().drawings == 0;
        });
        // show() returns only after the introduction has been dismissed and the rest of the
        // start-up has run.
        frmMain.show();
        QVERIFY(introFirst);
        QVERIFY(frmMain.window()->isVisible());
        // Start-up ticks First Lap, reads the whole circuit and draws once, but simulates no
        // strategy; StepSpeed(1) stays at 0.
        QCOMPARE(frmMain.controls().chkFirstLap->value(), 1);
        QCOMPARE(state->Circuit(100, 1), 3289.5);
        QCOMPARE(state->Circuit(1, 3), 12.3);
        QCOMPARE(state->CumDistance(100), 3289.5);
        QCOMPARE(frmMain.trace().drawings, 1);
        QVERIFY(frmMain.trace().simulatedStrategies.empty());
        QVERIFY(state->Deactivation1.isEmpty());
        QCOMPARE(state->StepSpeed(1), 0.0);
        QVERIFY(!frmMain.startupError());
    }

    void startUpFailure_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lines");
        // lines gives how many points to write: -1 writes no file, 0 writes an empty file, and
        // NamedPipeLines makes a pipe that no one ever writes to.
        QTest::newRow("missing file") << "missing.cir" << -1;
        QTest::newRow("99 lines") << "short.cir" << 99;
        QTest::newRow("empty file") << "empty.cir" << 0;
        QTest::newRow("named pipe") << "pipe.cir" << NamedPipeLines;
    }
    void startUpFailure() {
        QFETCH(QString, file);
        QFETCH(int, lines);
        QString path = folder_.filePath(file);
        std::optional<NamedPipe> pipe;
        std::optional<UnblockAfter> guard;
        if (lines == NamedPipeLines) {
            // The pipe is created at path itself, so the start-up opens the pipe instead of a
            // regular file.
            pipe.emplace(path.toStdString());
            QVERIFY(pipe->made());
            // If the start-up blocks on the pipe, the guard unblocks it after 20 seconds and
            // records that it fired. guard is declared after pipe, so it is destroyed first and
            // never outlives the pipe it refers to.
            guard.emplace(*pipe, std::chrono::seconds(20));
        } else if (lines >= 0) {
            fixture::Points points = fixture::Straight(3289.5);
            // Truncates a full circuit to the first lines points, so the file ends early; 0 leaves
            // no points at all.
            points.resize(static_cast<std::size_t>(lines));
            path = fixture::WriteCircuit(folder_, points, file);
        }
        auto state = std::make_unique<korlan::ModGlobal>();
        FrmMain frmMain(*state, path.toStdString());
        bool introShown = false;
        // The introduction must still appear even when the circuit cannot be read. A non-null
        // modal widget counts as shown.
        fixture::DismissIntroWhenShown([&] { introShown = QApplication::activeModalWidget(); });
        QSignalSpy unloaded(&frmMain, &korlan::toolkit::Form::unloaded);
        frmMain.show();
        QVERIFY2(!guard || !guard->fired(), "the start-up waited for a writer");
        QVERIFY(introShown);
        // On failure the form unloads exactly once without ever being loaded. It keeps the error,
        // whose message names the file and stays on one line.
        QVERIFY(!frmMain.isLoaded()); // never shown
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(frmMain.startupError().has_value());
        const QString message = QString::fromStdString(frmMain.startupError()->message);
        QVERIFY2(message.contains(file), qPrintable(message));
        QVERIFY(!message.contains(QLatin1Char('\n')));
        // Nothing was drawn and the global circuit was left at zero.
        QCOMPARE(frmMain.trace().drawings, 0);
        QCOMPARE(state->Circuit(1, 1), 0.0);
    }

    // The program reports a start-up failure in a message box and as one line on the error
    // stream.
    void startUpFailureReport() {
        const korlan::Error error{
            "circuit file \"/opt/korlan/share/vornalix/CASTEL99.CIR\": ends after 3 points"};
        std::ostringstream err;
        QString boxText;
        // ReportStartupFailure blocks inside its message box, so a timer polls every 10 ms to read
        // the box's text and accept it. Without this the test would hang.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text();
                box->accept();
            }
        });
        closer.start(10);
        korlan::ReportStartupFailure(error, err);
        QCOMPARE(boxText, QString::fromStdString(error.message));
        // The error stream receives the same message, prefixed with "korlan: " and ended by a
        // single newline.
        QCOMPARE(err.str(), "korlan: " + error.message + "\n");
    }

    // Esc at any time, Enter or Space while Exit has the focus, and the close box end it all.
    void endingTheProgram_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("how");
        // Each row gives the control that takes the focus and the action to perform. Enter and
        // Space only work while Exit has the focus, but Esc works from any control.
        QTest::newRow("Enter right after start-up") << "cmdExit"
                                                    << "Enter";
        QTest::newRow("Space right after start-up") << "cmdExit"
                                                    << "Space";
        QTest::newRow("Esc on a slider") << "hscrActivation2"
                                         << "Esc";
        QTest::newRow("Esc on the check box") << "chkFirstLap"
                                              << "Esc";
        QTest::newRow("Alt+X") << "hscrDeactivation1"
                               << "Alt+X";
        QTest::newRow("close box") << "cmdExit"
                                   << "close";
    }
    void endingTheProgram() {
        QFETCH(QString, focus);
        QFETCH(QString, how);
        const StartedWindow w(circuit_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        QSignalSpy unloaded(w.frmMain.get(), &korlan::toolkit::Form::unloaded);
        auto* target = w.frmMain->window()->findChild<QWidget*>(focus);
        // The focus is set explicitly, so that Enter, Space and Esc go to the chosen control
        // rather than to wherever start-up left it.
        target->setFocus();
        if (how == "Enter") {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (how == "Space") {
            QTest::keyClick(target, Qt::Key_Space);
        } else if (how == "Esc") {
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (how == "Alt+X") {
            // The access key from "E&xit" is sent to the window handle, where the shortcut is
            // resolved.
            QTest::keyClick(w.frmMain->window()->windowHandle(), Qt::Key_X, Qt::AltModifier);
        } else {
            w.frmMain->window()->close();
        }
        QTRY_COMPARE(unloaded.count(), 1); // an access key presses its button a moment later
        QVERIFY(!w.frmMain->isLoaded());
    }

    // The box is read by the next simulation only.
    void firstLapBoxActsOnTheNextMove() {
        const StartedWindow w(circuit_);
        const MainControls& c = w.c();
        const QString speed = c.lblASpeed->caption();
        // Clears the trace, so that any drawing triggered by the box change would be counted from
        // zero.
        w.frmMain->trace() = {};
        // Unticking the box must neither redraw, nor change the average speed, nor simulate
        // anything.
        c.chkFirstLap->setValue(0);
        QCOMPARE(w.frmMain->trace().drawings, 0);
        QCOMPARE(c.lblASpeed->caption(), speed);
        QCOMPARE(w.state->StepSpeed(1), 0.0);
        // Moving a slider runs the next simulation, which now reads the unticked box. 9.16 is the
        // first step speed that move must produce.
        fixture::UserMoves(c.hscrDeactivation2, 1200);
        QCOMPARE(w.state->StepSpeed(1), 9.16);
    }
};

QTEST_MAIN(FrmMainTest)
#include "frmmain_test.moc"
