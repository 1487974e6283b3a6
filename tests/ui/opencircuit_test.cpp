/*
 * Runs Qt Test checks on how the main window opens circuit files: through the File menu, the
 * recent list, the open dialog, drag and drop, track import and the command line. Each check
 * builds its own windows through WindowWith. It compares what the user sees, using Shown for
 * captions, slider settings and the check box and Inner for a picture of the inner area, and it
 * also compares the ModGlobal state before and after. initTestCase points QSettings at a temporary
 * folder and writes the circuit files the checks open, and init clears the settings before every
 * test function.
 */
#include "mainwindowfixture.h"

#include "checkbox.h"
#include "circuitdrop.h"
#include "commandline.h"
#include "filemenu.h"
#include "formwindow.h"
#include "importtrackdialog.h"
#include "label.h"
#include "mainlayout.h"
#include "recentcircuits.h"
#include "slider.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using fixture::StartedWindow;
using korlan::FrmMain;

namespace {

// A started window whose default circuit is `defaultCircuit` and that starts with `start`.
struct WindowWith {
    // The default circuit and the start file are passed as std::string; an empty start leaves the
    // window on the default circuit, as the checks that pass {} expect.
    WindowWith(const QString& defaultCircuit, const QString& start)
        : state(std::make_unique<korlan::ModGlobal>()),
          frmMain(std::make_unique<FrmMain>(*state, defaultCircuit.toStdString(),
                                            start.toStdString())) {
        // Called before show() so that it is in place when the window first appears.
        fixture::DismissIntroWhenShown();
        frmMain->show();
    }
    [[nodiscard]] const korlan::MainControls& c() const { return frmMain->controls(); }
    [[nodiscard]] korlan::toolkit::FormWindow* window() const { return frmMain->window(); }

    // Declared before frmMain, so it is built first and destroyed last; FrmMain receives *state
    // and must never outlive it.
    std::unique_ptr<korlan::ModGlobal> state;
    std::unique_ptr<FrmMain> frmMain;
};

// Returns a pixel snapshot of the inner area, so two windows can be compared as a whole picture.
QImage Inner(const FrmMain& frmMain) {
    return frmMain.window()->innerArea()->grab().toImage();
}

// The captions a user reads, the slider settings and the check box, in one list.
QStringList Shown(const korlan::MainControls& c) {
    // Holds 8 captions, then 4 numbers for each of the 3 sliders (value, max, small and large
    // change), then the check box value: 21 entries, with the check box always last.
    QStringList shown;
    for (const korlan::toolkit::Label* label :
         {c.lblDeactivation1km, c.lblActivation2km, c.lblDeactivation2km, c.lblASpeed,
          c.Label18time, c.Label18fuel, c.Label18, c.Label13}) {
        shown << label->caption();
    }
    for (const korlan::toolkit::Slider* slider :
         {c.hscrDeactivation1, c.hscrActivation2, c.hscrDeactivation2}) {
        shown << QString::number(slider->value()) << QString::number(slider->max())
              << QString::number(slider->smallChange()) << QString::number(slider->largeChange());
    }
    shown << QString::number(c.chkFirstLap->value());
    return shown;
}

// Looks up the circuit message box by object name and returns null when none is open.
QMessageBox* OpenMessage(QWidget* window) {
    return window->findChild<QMessageBox*>(QStringLiteral("msgCircuit"));
}

// Closes every message box under the window, not just the circuit one.
void CloseMessages(QWidget* window) {
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        box->close();
    }
    // Delivers pending DeferredDelete events so objects already scheduled for deletion are gone
    // before the next findChild.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

korlan::ImportTrackDialog* ImportDialog(QWidget* window) {
    return window->findChild<korlan::ImportTrackDialog*>(QStringLiteral("dlgImportTrack"));
}

// KORLAN_TRACK_FIXTURES is a string literal macro; "/" is joined to it at compile time.
QString Track(const char* name) {
    return QStringLiteral(KORLAN_TRACK_FIXTURES "/") + QLatin1String(name);
}

QAction* Action(QWidget* window, const char* name) {
    return window->findChild<QAction*>(QLatin1String(name));
}

// Simulates a drag of one local file onto the window, sending drag-enter before drop as a real
// drag does.
void Drop(QWidget* window, const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPointF at(100, 100);
    // QDragEnterEvent takes an integer point, hence toPoint(); the drop event takes the QPointF
    // itself.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // QVERIFY returns from Drop itself on failure, so the failure is recorded and the calling test
    // goes on to its next step.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

class OpenCircuitTest : public QObject {
    Q_OBJECT

private:
    // Holds the circuit files written in initTestCase; fileDialogRemembersTheFolder uses its own
    // separate folder.
    QTemporaryDir folder_;
    QTemporaryDir settings_;
    QString standard_; // plays the default circuit
    QString other_;
    QString longLap_;

private slots:
    // Runs once before all tests.
    void initTestCase() {
        // Never the user's settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settings_.isValid());
        // Both settings formats are sent to the temporary folder, so nothing is written where real
        // settings live.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        // QSettings() with no arguments, used in init, resolves through these two names.
        QCoreApplication::setOrganizationName(QStringLiteral("KorlanTest"));
        QCoreApplication::setApplicationName(QStringLiteral("opencircuit_test"));

        QVERIFY(folder_.isValid());
        // Straight and EvenlySpaced build the point lists; the file names cover an upper-case
        // extension, a space and a name with two dots.
        standard_ = fixture::WriteCircuit(folder_, fixture::Straight(3289.5, 123),
                                          QStringLiteral("CASTEL99.CIR"));
        other_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(2500.0),
                                       QStringLiteral("Short Ring.cir"));
        longLap_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(5200.0),
                                         QStringLiteral("long.lap.CIR"));
    }

    // Empties every stored setting before each test function, so no test sees a recent list or
    // folder left by an earlier one.
    void init() { QSettings().clear(); }

    void fileMenuComesFirst() {
        const WindowWith w(standard_, {});
        const QList<QAction*> menus = w.window()->menuBar()->actions();
        // Five menus in a fixed order, File first.
        QCOMPARE(menus.size(), 5);
        QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(menus[1]->text(), QStringLiteral("&Edit"));
        QCOMPARE(menus[2]->text(), QStringLiteral("S&trategy"));
        QCOMPARE(menus[3]->text(), QStringLiteral("&View"));
        QCOMPARE(menus[4]->text(), QStringLiteral("&Help"));
        QStringList items;
        for (const QAction* action : menus[0]->menu()->actions()) {
            items << action->text();
        }
        // Empty strings stand for separators, whose action text is empty.
        QCOMPARE(items, (QStringList{"&New Plan", "&Open Circuit...", "&Import Track...",
                                     "Open &Recent", "Open &Default Circuit", "Open Lo&gged Run...",
                                     "", "&Save Plan", "Save Plan &As...", "", "Export &Chart...",
                                     "Export &Lap Data...", "&Driver Sheet...",
                                     "&Print Driver Sheet...", "", "&Copy Figures", "", "E&xit"}));
        QCOMPARE(Action(w.window(), "mnuOpenCircuit")->shortcut(), QKeySequence::Open);
        QCOMPARE(Action(w.window(), "mnuImportTrack")->shortcut(), QKeySequence("Ctrl+I"));
        QCOMPARE(Action(w.window(), "mnuOpenLoggedRun")->shortcut(), QKeySequence("Ctrl+L"));
        QCOMPARE(Action(w.window(), "mnuNewPlan")->shortcut(), QKeySequence::New);
        QCOMPARE(Action(w.window(), "mnuSavePlan")->shortcut(), QKeySequence::Save);
        QCOMPARE(Action(w.window(), "mnuSavePlanAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
        // Nothing opened yet: no recent circuit to offer.
        emit menus[0]->menu()->aboutToShow();
        QVERIFY(!menus[0]->menu()->actions()[3]->isEnabled());
    }

    // Both rows name the default circuit by title, not by its file name CASTEL99.CIR, and show a
    // bare "KORLAN" caption; any other file gets its name in the caption and its name without the
    // extension in the title.
    void captionAndTitleNameTheCircuit_data() {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("default circuit") << true << "KORLAN"
                                         << "Simulation of the Circuit Varennel";
        QTest::newRow("another circuit") << false << "KORLAN - Short Ring.cir"
                                         << "Simulation of the Circuit Short Ring";
    }
    void captionAndTitleNameTheCircuit() {
        QFETCH(bool, standard);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        // Started with the file, and opened after starting with the default circuit.
        const WindowWith started(standard_, standard ? QString() : other_);
        QCOMPARE(started.window()->windowTitle(), caption);
        QCOMPARE(started.c().Label13->caption(), title);

        const WindowWith opened(standard_, {});
        QVERIFY(opened.frmMain->openCircuit(standard ? standard_ : other_));
        QCOMPARE(opened.window()->windowTitle(), caption);
        QCOMPARE(opened.c().Label13->caption(), title);
        // True only when the default circuit is the one that was opened.
        QCOMPARE(opened.frmMain->isDefaultCircuit(), standard);
    }

    // A long name shrinks the title's font so that the whole title stays on its one line.
    void longNameKeepsTheTitleOnOneLine() {
        const QString named =
            fixture::WriteCircuit(folder_, fixture::EvenlySpaced(2000.0),
                                  QStringLiteral("Circuit de la Grande Boucle du Plateau.cir"));
        const WindowWith w(standard_, named);
        const korlan::toolkit::Label* title = w.c().Label13;
        QVERIFY(title->font().pixelSize() < korlan::ChartTitleFont().pixelSize());
        const int shown = QFontMetrics(title->font()).horizontalAdvance(title->caption());
        // The title is laid out around its centre, so centre plus half the text width is its right
        // edge, which must fall inside the inner area.
        QVERIFY(title->geometry().center().x() + shown / 2 < w.window()->innerArea()->width());
        // Going back to the default circuit must restore the full chart title font.
        QVERIFY(w.frmMain->openDefaultCircuit());
        QCOMPARE(title->font(), korlan::ChartTitleFont());
    }

    // An accepted file: the window as a fresh start with that file shows it, "First Lap" as
    // the user left it.
    void acceptedFileStartsAfresh_data() {
        QTest::addColumn<bool>("untick");
        QTest::newRow("First Lap left ticked") << false;
        QTest::newRow("First Lap unticked") << true;
    }
    void acceptedFileStartsAfresh() {
        QFETCH(bool, untick);
        // Reference window: a fresh start with other_, which the reopened window must match.
        const WindowWith fresh(standard_, other_);

        const WindowWith w(standard_, {});
        // User changes made before opening; all of them except the check box must be gone after
        // the open.
        fixture::UserMoves(w.c().hscrDeactivation1, 900);
        fixture::UserMoves(w.c().hscrDeactivation2, 3000);
        if (untick) {
            w.c().chkFirstLap->setValue(0);
        }
        // Clears the trace so the checks below see only what openCircuit itself records.
        w.frmMain->trace() = {};
        QVERIFY(w.frmMain->openCircuit(other_));
        QVERIFY(w.frmMain->trace().simulatedStrategies.empty()); // no lap run, no event
        QVERIFY(w.frmMain->trace().events.isEmpty());

        QStringList expected = Shown(fresh.c());
        // The check box is the last Shown entry; it keeps the user's value rather than the
        // reference's.
        expected.last() = untick ? "0" : "1";
        QCOMPARE(Shown(w.c()), expected);
        // Equals the 2500.0 length given to EvenlySpaced for other_.
        QCOMPARE(w.c().hscrDeactivation2->max(), 2500);
        QCOMPARE(w.c().lblDeactivation1km->caption(), QStringLiteral("Label6"));
        QVERIFY(w.state->Deactivation1.isEmpty() && w.state->Deactivation2.isEmpty());
        QCOMPARE(w.state->StepSpeed.values(), fresh.state->StepSpeed.values());
        QCOMPARE(w.state->PointSpeed.values(), fresh.state->PointSpeed.values());
        QCOMPARE(w.state->CumDistance.values(), fresh.state->CumDistance.values());
        QCOMPARE(static_cast<double>(w.state->AverageSpeed), 0.0);
        // The pictures are compared only when the box was left alone, since unticking makes this
        // window differ from the reference.
        if (!untick) {
            QCOMPARE(Inner(*w.frmMain), Inner(*fresh.frmMain));
        }
        QVERIFY(OpenMessage(w.window()) == nullptr);

        // The next move simulates the new circuit with the box as it stands.
        fixture::UserMoves(w.c().hscrDeactivation2, 2000);
        QCOMPARE(w.state->StepSpeed(1), untick ? 9.16 : 0.4583333333333333);
    }

    // A refused file changes nothing; the message names the file and the problem.
    void refusedFileChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << "gone.cir"
                                 << "no such file";
        QTest::newRow("too short") << "short.cir"
                                   << "ends after 3 points";
        QTest::newRow("too long a lap") << "far.cir"
                                        << "too long";
    }
    void refusedFileChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // "gone.cir" is never written, so its path points at no file.
        QString path = folder_.filePath(name);
        if (name == "short.cir") {
            path = fixture::WriteCircuit(folder_, fixture::Points(3, {1.0, 2.0, 3.0}), name);
        } else if (name == "far.cir") {
            path = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(40000.0), name);
        }
        // Starts on other_ and moves a slider, so "nothing changes" covers both a loaded file and
        // a user edit.
        const WindowWith w(standard_, other_);
        fixture::UserMoves(w.c().hscrActivation2, 1200);
        const QStringList before = Shown(w.c());
        const QImage shot = Inner(*w.frmMain);
        // A full copy of the state, taken before the open, to compare with afterwards.
        const korlan::ModGlobal state = *w.state;
        const QString caption = w.window()->windowTitle();
        QSignalSpy refused(w.frmMain.get(), &FrmMain::circuitRefused);

        QVERIFY(!w.frmMain->openCircuit(path));
        // Exactly one refusal signal for one refused file.
        QCOMPARE(refused.size(), 1);
        QMessageBox* message = OpenMessage(w.window());
        QVERIFY(message != nullptr);
        QVERIFY2(message->text().contains(path), qPrintable(message->text()));
        QVERIFY2(message->text().contains(problem), qPrintable(message->text()));
        // Closed before the picture is grabbed again.
        CloseMessages(w.window());

        QCOMPARE(Shown(w.c()), before);
        QCOMPARE(Inner(*w.frmMain), shot);
        QCOMPARE(w.window()->windowTitle(), caption);
        QCOMPARE(w.state->CumDistance.values(), state.CumDistance.values());
        QCOMPARE(w.state->PointSpeed.values(), state.PointSpeed.values());
        QCOMPARE(static_cast<int>(w.state->Activation2), 1200);
        QCOMPARE(w.frmMain->circuitPath(), std::filesystem::path(other_.toStdString()));
        // The refused path is not added; only the file the window started with is listed.
        QCOMPARE(korlan::RecentCircuits(), QStringList{other_});
    }

    void recentListKeepsTheLastFive() {
        const WindowWith w(standard_, {});
        QStringList files;
        // Six files with distinct lengths, each opened in turn, one more than the list holds.
        for (int i = 1; i <= 6; ++i) {
            files << fixture::WriteCircuit(folder_, fixture::EvenlySpaced(1000.0 + i),
                                           QStringLiteral("ring%1.cir").arg(i));
            QVERIFY(w.frmMain->openCircuit(files.last()));
        }
        // The default circuit never enters the list, so it still holds files[5] to files[1],
        // newest first, and files[0] has dropped off.
        QVERIFY(w.frmMain->openDefaultCircuit()); // not a recent one: it has its own item
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN"));
        QCOMPARE(korlan::RecentCircuits(),
                 (QStringList{files[5], files[4], files[3], files[2], files[1]}));

        auto* file = w.window()->findChild<QMenu*>(QStringLiteral("mnuFile"));
        // The recent items are rebuilt when the menu is about to show; mnuRecent1 carries an "&1 "
        // accelerator and the path with native separators.
        emit file->aboutToShow();
        QCOMPARE(Action(w.window(), "mnuRecent1")->text(),
                 "&1 " + QDir::toNativeSeparators(files[5]));
        QVERIFY(Action(w.window(), "mnuRecent6") == nullptr);
        // Item 3 is files[3] (ring4.cir); opening it moves it to the top, giving files[3],
        // files[5], files[4], files[2], files[1].
        Action(w.window(), "mnuRecent3")->trigger();
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN - ring4.cir"));
        QCOMPARE(korlan::RecentCircuits().first(), files[3]); // moved to the top

        // A recent file that has gone is refused and leaves the list.
        QVERIFY(QFile::remove(files[5]));
        // Rebuilt after the removal, mnuRecent2 now points at the deleted files[5].
        emit file->aboutToShow();
        Action(w.window(), "mnuRecent2")->trigger();
        CloseMessages(w.window());
        // The refusal leaves ring4.cir open and removes the missing file from the list.
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN - ring4.cir"));
        QVERIFY(!korlan::RecentCircuits().contains(files[5]));
    }

    // The dialog opens in the folder of the last file chosen with it.
    void fileDialogRemembersTheFolder() {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString there = fixture::WriteCircuit(elsewhere, fixture::EvenlySpaced(1800.0),
                                                    QStringLiteral("there.cir"));
        const WindowWith w(standard_, {});
        // The trigger returns while the dialog is still visible, so the test can find it by name
        // and drive it.
        Action(w.window(), "mnuOpenCircuit")->trigger();
        auto* dialog = w.window()->findChild<QFileDialog*>(QStringLiteral("dlgOpenCircuit"));
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        dialog->selectFile(there);
        // accept is invoked by name so that it runs the same path as the user's OK button.
        QMetaObject::invokeMethod(dialog, "accept");
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN - there.cir"));
        QCOMPARE(korlan::LastCircuitFolder(), QFileInfo(there).absolutePath());
        // Destroys the first dialog if it was scheduled for deletion, so the lookup below finds
        // the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        Action(w.window(), "mnuOpenCircuit")->trigger();
        dialog = w.window()->findChild<QFileDialog*>(QStringLiteral("dlgOpenCircuit"));
        QVERIFY(dialog != nullptr);
        // Canonical paths keep symbolic links in the temporary folder's path from making equal
        // folders compare unequal.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(elsewhere.path()).canonicalPath());
        dialog->reject();
    }

    void droppedFilesOpen() {
        const WindowWith w(standard_, {});
        Drop(w.window(), longLap_);
        // QTRY_COMPARE polls until the title matches or the default timeout runs out, so a queued
        // open still passes; only the last extension is dropped in the title, leaving "long.lap".
        QTRY_COMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN - long.lap.CIR"));
        QCOMPARE(w.c().Label13->caption(), QStringLiteral("Simulation of the Circuit long.lap"));

        // A track goes to the import, which leaves the circuit alone until it saves one.
        const QString track = Track("au-1953.gpx");
        Drop(w.window(), track);
        QTRY_VERIFY(ImportDialog(w.window()) != nullptr);
        auto* dialog = ImportDialog(w.window());
        // The dropped track arrives in the dialog's track field with native separators, and the
        // dialog already holds a circuit built from it.
        QCOMPARE(dialog->parts().track->text(), QDir::toNativeSeparators(track));
        QVERIFY(dialog->circuit() != nullptr);
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once rejected and deleted, the dialog is gone and the opened circuit is unchanged.
        QVERIFY(ImportDialog(w.window()) == nullptr);
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN - long.lap.CIR"));
    }

    void trackFilesGoToTheImport_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("track");
        QTest::newRow("gpx") << "lap.gpx" << true;
        // Extensions are matched without regard to case: "GeoJSON" and "CIR" both count as
        // written.
        QTest::newRow("GeoJSON") << "centre.GeoJSON" << true;
        QTest::newRow("json") << "centre.json" << true;
        QTest::newRow("csv") << "survey.csv" << true;
        QTest::newRow("circuit") << "CASTEL99.CIR" << false;
        QTest::newRow("no extension") << "circuit" << false;
    }
    void trackFilesGoToTheImport() {
        QFETCH(QString, file);
        QFETCH(bool, track);
        QCOMPARE(korlan::IsTrackFile(file), track);
    }

    // Saving from the import dialog closes it and opens the saved file as the current circuit.
    void importTrackOpensTheCircuitItSaves() {
        const WindowWith w(standard_, {});
        Action(w.window(), "mnuImportTrack")->trigger();
        auto* dialog = ImportDialog(w.window());
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        // No track is given up front, so the dialog holds no circuit until openTrack loads one.
        QVERIFY(dialog->circuit() == nullptr); // the user chooses the track in it
        QVERIFY(dialog->openTrack(Track("fr-1969.csv")));
        const QString saved = folder_.filePath(QStringLiteral("RICARD.CIR"));
        QVERIFY(dialog->saveTo(saved));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(ImportDialog(w.window()) == nullptr);
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("KORLAN - RICARD.CIR"));
        // The saved file heads the recent list and becomes the window's circuit path.
        QCOMPARE(korlan::RecentCircuits().value(0), saved);
        QCOMPARE(w.frmMain->circuitPath(), saved.toStdString());
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status"); // -1: the program goes on
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("output");
        // An empty expected output matches any output, since every string contains the empty
        // string.
        QTest::newRow("nothing") << QStringList{"korlan"} << -1 << ""
                                 << "";
        QTest::newRow("a file") << QStringList{"korlan", "my.cir"} << -1 << "my.cir"
                                << "";
        QTest::newRow("help") << QStringList{"korlan", "--help"} << 0 << ""
                              << "[FILE]";
        // A help option anywhere wins over a file argument, and the help text lists --version.
        QTest::newRow("-h beats a file") << QStringList{"korlan", "a.cir", "-h"} << 0 << ""
                                         << "--version";
        QTest::newRow("version") << QStringList{"korlan", "--version"} << 0 << ""
                                 << "korlan 1.1.0\n";
        // Status 2 marks a usage error; 0 marks a finished request such as help or version.
        QTest::newRow("two files") << QStringList{"korlan", "a.cir", "b.cir"} << 2 << ""
                                   << "only one circuit file";
        QTest::newRow("unknown option") << QStringList{"korlan", "--bogus"} << 2 << ""
                                        << "bogus";
        QTest::newRow("pulses without export")
            << QStringList{"korlan", "--pulses", "0-83"} << 2 << ""
            << "--strategy, --pulses, --flying, --force, --car, --log and --lap go with --export "
               "OUT";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, file);
        QFETCH(QString, output);
        const korlan::CommandLine line = korlan::ParseCommandLine(arguments);
        // With no exit status set, value_or gives -1, meaning the program would go on to open its
        // window.
        QCOMPARE(line.exitStatus.value_or(-1), status);
        QCOMPARE(line.circuitFile, file);
        QVERIFY2(line.output.contains(output), qPrintable(line.output));
    }

    // The program answers --help and --version without any display.
    void programPrintsWithoutADisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("output");
        QTest::newRow("--help") << "--help"
                                << "Usage: ";
        QTest::newRow("--version") << "--version"
                                   << "korlan 1.1.0";
    }
    void programPrintsWithoutADisplay() {
        QFETCH(QString, option);
        QFETCH(QString, output);
        // Runs the built program as a separate process whose path comes from the KORLAN_PROGRAM
        // macro.
        QProcess korlan;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display variables and the xcb platform forced, a program that opened its window
        // would fail to connect, so success shows the option is answered first.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        korlan.setProcessEnvironment(environment);
        korlan.start(QStringLiteral(KORLAN_PROGRAM), {option});
        // Waits up to 30 seconds; a hang fails the check instead of blocking the run.
        QVERIFY(korlan.waitForFinished(30000));
        QCOMPARE(korlan.exitStatus(), QProcess::NormalExit);
        QCOMPARE(korlan.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(korlan.readAllStandardOutput()).contains(output));
    }
};

// QTEST_MAIN creates the application object and runs every private slot in declaration order; the
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(OpenCircuitTest)
#include "opencircuit_test.moc"
