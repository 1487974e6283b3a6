/*
 * Checks that unsaved work saved aside by the recovery code comes back after an abnormal end and
 * is removed after a clean one. One route starts the KORLAN_WORK_CHILD program on a temporary
 * folder and kills it. Other cases write files with RecoveryJson straight into a temporary folder,
 * as a run that ended abnormally would leave them, with no lock. Each case then calls
 * OfferAbandonedWork on a fresh Window, with a zero-delay timer armed beforehand to answer or
 * close the modal box. The result is compared through ShownBy against a window that made the same
 * changes itself, and through the files left in the folder.
 */
#include "chartexport.h"
#include "checkbox.h"
#include "classiclook.h"
#include "formwindow.h"
#include "frmmain.h"
#include "label.h"
#include "mainwindowfixture.h"
#include "planfile.h"
#include "restorework.h"
#include "slider.h"
#include "workrecovery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using korlan::Strategy;

namespace {

// Every Window here loads this circuit, and the child program is started with it too, so restored
// work and expected windows always describe the same track.
const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

// Both LoadedWindow arguments are DefaultCircuit unless a caller passes `start`, and no test here
// does.
struct Window : fixture::LoadedWindow {
    explicit Window(const QString& start = DefaultCircuit) : LoadedWindow(DefaultCircuit, start) {}
};

// QStringList equality is element by element, so two windows match only if title, the three slider
// values, their km captions, the first-lap box, car mass and all fixture captions agree in this
// order.
QStringList ShownBy(const Window& w) {
    const korlan::MainControls& c = w.frmMain->controls();
    QStringList shown{w.frmMain->window()->windowTitle(),
                      QString::number(c.hscrDeactivation1->value()),
                      QString::number(c.hscrActivation2->value()),
                      QString::number(c.hscrDeactivation2->value()),
                      c.lblDeactivation1km->caption(),
                      c.lblActivation2km->caption(),
                      c.lblDeactivation2km->caption(),
                      QString::number(c.chkFirstLap->value()),
                      QString::number(w.frmMain->car().massKg)};
    return shown + fixture::Captions(c);
}

// Only plain files named *.korlan directly in the folder count, so lock files and the "damaged"
// subfolder never make a folder look non-empty.
QStringList WorkFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.korlan")}, QDir::Files);
}

// Presses the button named `name` of the "Restore Unsaved Plan" box once it shows.
void AnswerOffer(const QString& name, QString* title) {
    // The zero-delay timer fires only when events are processed, which happens inside the modal
    // box's own loop opened by OfferAbandonedWork, so it must be armed before that call. With no
    // modal box up it does nothing and `title` keeps its old value.
    QTimer::singleShot(0, [name, title] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            return;
        }
        *title = box->windowTitle();
        if (auto* button = box->findChild<QAbstractButton*>(name)) {
            button->click();
        }
    });
}

// Closes the next message box once it shows, keeping its title and text.
void CloseNextBox(QString* title, QString* text) {
    // qobject_cast gives null for a modal widget that is not a QMessageBox, and then nothing is
    // recorded. A box without an Ok button is closed as Rejected instead.
    QTimer::singleShot(0, [title, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        *title = box->windowTitle();
        *text = box->text();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->done(QDialog::Rejected);
        }
    });
}

// The recovery file of a window that shows a lap, as a run that ended abnormally leaves it.
QByteArray LeftWork() {
    // The window is built and destroyed here, so only the serialized text with strategy 150, 1100,
    // 1600 survives as the base for the edited files below.
    Window w;
    fixture::UserMovesTo(w.frmMain->controls(), Strategy::Metres(150, 1100, 1600));
    return QByteArray::fromStdString(korlan::RecoveryJson(w.frmMain->recoverableWork()));
}

// `work` with the window's lap strategy written as `strategy`.
QByteArray WithWindowStrategy(QByteArray work, const QByteArray& strategy) {
    // The compact key matches only the window's lap strategy. The plan's strategy is written with
    // spaces, as the data rows show, and is never hit. Example: "strategy":[150,1100,1600] with
    // "5000,1,2" becomes "strategy":[5000,1,2], replacing from the key through its closing
    // bracket, a length of to + 1 - from.
    const QByteArray key = "\"strategy\":[";
    const qsizetype from = work.lastIndexOf(key);
    const qsizetype to = work.indexOf(']', from);
    return work.replace(from, to + 1 - from, key + strategy + ']');
}

} // namespace

// The work is saved aside while the program runs, removed on a clean end, and offered back
// exactly as it was after an abnormal one.
class WorkRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // Applied once before any test slot runs, so every window made here is built under the same
    // look.
    void initTestCase() { korlan::toolkit::ApplyClassicLook(); }

    void killedProgramsWorkComesBack() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess child;
        child.start(QStringLiteral(KORLAN_WORK_CHILD), {folder.path(), DefaultCircuit});
        QVERIFY(child.waitForStarted());
        // Up to 30 s, because the child must start, load the circuit and save its first changes
        // before the file appears.
        QTRY_COMPARE_WITH_TIMEOUT(WorkFiles(folder.path()).size(), 1, 30000);
        // Held by the running program: not offered.
        QVERIFY(korlan::AbandonedWork(folder.path()).isEmpty());
        // kill() ends the child without a clean end. Afterwards the same file, no longer held, is
        // counted as abandoned.
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(korlan::AbandonedWork(folder.path()).size(), 1);

        // The same changes made here.
        Window expected;
        // The child's steps are repeated in the same order, ticking first lap after the strategy
        // is applied, so both windows should show identical state.
        expected.frmMain->setCar(fixture::LightCar());
        expected.frmMain->applyStrategy(Strategy::Metres(150, 1100, 1600), 0);
        expected.frmMain->controls().chkFirstLap->setValue(1);

        Window w;
        QString title;
        // Armed before the call, because OfferAbandonedWork blocks in the box until a button is
        // pressed.
        AnswerOffer(QStringLiteral("cmdRestore"), &title);
        QVERIFY(korlan::OfferAbandonedWork(
            w.frmMain->window(), folder.path(),
            [&w](const korlan::RecoveredWork& work) { return w.frmMain->restoreRecovered(work); }));
        QCOMPARE(title, QStringLiteral("Restore Unsaved Plan"));
        QCOMPARE(ShownBy(w), ShownBy(expected));
        // Compares the rendered chart as well, which catches differences that the captions and
        // values in ShownBy would miss.
        QVERIFY(korlan::ChartImage(*w.frmMain->window(), 1) ==
                korlan::ChartImage(*expected.frmMain->window(), 1));
        QVERIFY(WorkFiles(folder.path()).isEmpty());
        // Brought back, it is the window's work: undo starts from there.
        QVERIFY(!w.frmMain->history().canUndo());
    }

    // A plan saved to team.korlan and then changed must come back as that plan, still marked
    // unsaved. The title gains a star, and planPath and the race settings are restored with it.
    void planComesBackUnsaved() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString planFile = folder.filePath(QStringLiteral("team.korlan"));
        QString expectedShown;
        {
            Window w;
            fixture::UserMovesTo(w.frmMain->controls(), Strategy::Metres(150, 1100, 1600));
            // The test expects no error string back from a successful save.
            QCOMPARE(w.frmMain->savePlan(planFile), std::optional<QString>());
            w.frmMain->setRace({3, 24.0, 15.0});
            fixture::UserMoves(w.frmMain->controls().hscrDeactivation1, 300);
            // As a run that ended abnormally leaves it: no lock.
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("recovery")));
            QFile out(folder.filePath(QStringLiteral("recovery/left.korlan")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(
                QByteArray::fromStdString(korlan::RecoveryJson(w.frmMain->recoverableWork())));
            // Joined into one string while the first window still exists. The block's end destroys
            // that window before the restoring one is made.
            expectedShown = ShownBy(w).join(u'|');
        }
        Window w;
        QString title;
        AnswerOffer(QStringLiteral("cmdRestore"), &title);
        QVERIFY(korlan::OfferAbandonedWork(
            w.frmMain->window(), folder.filePath(QStringLiteral("recovery")),
            [&w](const korlan::RecoveredWork& work) { return w.frmMain->restoreRecovered(work); }));
        QCOMPARE(ShownBy(w).join(u'|'), expectedShown);
        QCOMPARE(w.frmMain->window()->windowTitle(), QStringLiteral("KORLAN - team*"));
        QCOMPARE(w.frmMain->planPath(), planFile);
        QVERIFY(w.frmMain->race() == (korlan::RaceSettings{3, 24.0, 15.0}));
    }

    // Pressing Discard leaves the window unchanged, removes the abandoned file and makes
    // OfferAbandonedWork return false.
    void discardedWorkIsGone() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        {
            Window left;
            left.frmMain->applyStrategy(Strategy::Metres(10, 20, 30), 1);
            korlan::WorkRecovery recovery(folder.path(),
                                          [&left] { return left.frmMain->recoverableWork(); });
            // saveNow writes at once instead of after the change delay, so recovery.file() exists
            // for the copy below.
            recovery.saveNow();
            // Copied aside as a run that ended abnormally leaves it, without its lock.
            QVERIFY(QFile::copy(recovery.file(), folder.filePath(QStringLiteral("old.korlan"))));
        }
        // The WorkRecovery was destroyed at the block's end, which removes its own file as
        // cleanEndRemovesTheWork shows. Only the lockless copy old.korlan is left to offer.
        Window w;
        const QStringList before = ShownBy(w);
        QString title;
        AnswerOffer(QStringLiteral("cmdDiscard"), &title);
        QVERIFY(!korlan::OfferAbandonedWork(w.frmMain->window(), folder.path(),
                                            [](const korlan::RecoveredWork&) { return true; }));
        QCOMPARE(title, QStringLiteral("Restore Unsaved Plan"));
        QCOMPARE(ShownBy(w), before);
        QVERIFY(WorkFiles(folder.path()).isEmpty());
    }

    // Work that cannot be restored is never shown: it goes into the "damaged" folder beside it,
    // and one message says why and where, once.
    void damagedWorkIsKeptAside_data() {
        // Each row gives the file's content and a piece of text the message must contain. That
        // text names the part of the file that was refused.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("why");
        const QByteArray work = LeftWork();
        QTest::newRow("lap beyond the circuit")
            << WithWindowStrategy(work, "5000,1,2") << QStringLiteral("window: lap: strategy");
        QTest::newRow("lap out of order")
            << WithWindowStrategy(work, "300,200,100") << QStringLiteral("window: lap: strategy");
        QTest::newRow("lap of two")
            << WithWindowStrategy(work, "300,400") << QStringLiteral("window: lap: strategy");
        QTest::newRow("lap not whole")
            << WithWindowStrategy(work, "300.5,400,500") << QStringLiteral("window: lap");
        QByteArray captions = work;
        // Puts a 7 before the existing captions, e.g. "captions":[ becomes "captions":[7, with
        // everything after it unchanged.
        captions.replace("\"captions\":[", "\"captions\":[7,");
        QTest::newRow("captions") << captions << QStringLiteral("window: captions");
        // The spaced form is how the plan's own strategy appears in the file, so only that
        // strategy is pushed beyond the circuit and the message names just "strategy".
        QTest::newRow("plan's strategy beyond the circuit")
            << QByteArray(work).replace("\"strategy\": [150, 1100, 1600]",
                                        "\"strategy\": [5000, 1, 2]")
            << QStringLiteral("strategy");
        QTest::newRow("garbage") << QByteArray("{\"korlan_plan\": 1, \"circuit\": ")
                                 << QStringLiteral("recovery file");
        // Empty content is the signal for the size case. The test body grows such a file to 300 MB
        // rather than storing the bytes in the row.
        QTest::newRow("too large") << QByteArray() << QStringLiteral("too large");
    }
    // Damaged work must never reach the restore callback. It is moved to damaged/ beside the
    // folder's files and reported in one box that names that folder, the file and the reason.
    void damagedWorkIsKeptAside() {
        QFETCH(QByteArray, content);
        QFETCH(QString, why);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString left = folder.filePath(QStringLiteral("left.korlan"));
        {
            QFile out(left);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
            if (content.isEmpty()) {
                // 300 << 20 is 314,572,800 bytes. resize() extends the empty file to that length.
                QVERIFY(out.resize(qint64{300} << 20U)); // 300 MB, sparse
            }
        }
        Window w;
        const QStringList before = ShownBy(w);
        QString title;
        QString text;
        CloseNextBox(&title, &text);
        bool restored = false;
        QVERIFY(!korlan::OfferAbandonedWork(w.frmMain->window(), folder.path(),
                                            [&restored](const korlan::RecoveredWork&) {
                                                restored = true;
                                                return true;
                                            }));
        // The callback sets `restored`, so false here means no damaged content was ever handed to
        // the window.
        QVERIFY(!restored);
        QCOMPARE(title, QStringLiteral("Unsaved Work Not Restored"));
        const QString aside = folder.filePath(QStringLiteral("damaged"));
        QVERIFY2(text.contains(aside) && text.contains(QLatin1String("left.korlan")) &&
                     text.contains(why),
                 qPrintable(text));
        QCOMPARE(ShownBy(w), before);
        QVERIFY(WorkFiles(folder.path()).isEmpty());
        QCOMPARE(WorkFiles(aside), QStringList{QStringLiteral("left.korlan")});
        // Said once: nothing is left to say at the next start.
        title.clear();
        CloseNextBox(&title, &text);
        QVERIFY(!korlan::OfferAbandonedWork(w.frmMain->window(), folder.path(),
                                            [](const korlan::RecoveredWork&) { return true; }));
        // Runs the second timer if it is still pending. With no box shown it finds no modal widget
        // and `title` stays empty, while a second message would have set it.
        QCoreApplication::processEvents();
        QVERIFY(title.isEmpty());
    }

    // Work a newer version left is that version's to restore: left where it is, with a word.
    void newerWorkIsLeftAlone() {
        // Changing "korlan_plan": 1 to 2 marks the file as written by a newer version. It is
        // reported by name but stays in place, and no damaged folder is made.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString left = folder.filePath(QStringLiteral("newer.korlan"));
        {
            QFile out(left);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(LeftWork().replace("\"korlan_plan\": 1", "\"korlan_plan\": 2"));
        }
        Window w;
        QString title;
        QString text;
        CloseNextBox(&title, &text);
        QVERIFY(!korlan::OfferAbandonedWork(w.frmMain->window(), folder.path(),
                                            [](const korlan::RecoveredWork&) { return true; }));
        QCOMPARE(title, QStringLiteral("Unsaved Work Not Restored"));
        QVERIFY2(text.contains(QLatin1String("newer version")) &&
                     text.contains(QLatin1String("newer.korlan")),
                 qPrintable(text));
        QCOMPARE(WorkFiles(folder.path()), QStringList{QStringLiteral("newer.korlan")});
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("damaged"))));
    }

    // A run killed before it saved any work leaves only its lock, which the next start removes.
    void lockOfARunKilledEarlyGoes() {
        // Here the test waits for the child's lock instead of a work file, so the kill may land
        // before any work is saved.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess child;
        child.start(QStringLiteral(KORLAN_WORK_CHILD), {folder.path(), DefaultCircuit});
        QVERIFY(child.waitForStarted());
        const auto locks = [&folder] {
            return QDir(folder.path()).entryList({QStringLiteral("*.lock")}, QDir::Files);
        };
        QTRY_COMPARE_WITH_TIMEOUT(locks().size(), 1, 30000);
        child.kill();
        QVERIFY(child.waitForFinished());
        // Should the run have saved its work after all, it is discarded.
        QString title;
        // Discard is armed in case a work file was saved after all. If no box appears, the timer
        // does nothing.
        AnswerOffer(QStringLiteral("cmdDiscard"), &title);
        QVERIFY(!korlan::OfferAbandonedWork(nullptr, folder.path(),
                                            [](const korlan::RecoveredWork&) { return true; }));
        QVERIFY(locks().isEmpty());
        QVERIFY(WorkFiles(folder.path()).isEmpty());
    }

    // Saved within the delay of a change; a clean end leaves nothing behind.
    void cleanEndRemovesTheWork() {
        // Work is saved only after a delay following a change and is removed when the WorkRecovery
        // is destroyed at the block's end.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Window w;
        {
            korlan::WorkRecovery recovery(folder.path(),
                                          [&w] { return w.frmMain->recoverableWork(); });
            QObject::connect(w.frmMain.get(), &korlan::FrmMain::workChanged, &recovery,
                             &korlan::WorkRecovery::changed);
            fixture::UserMoves(w.frmMain->controls().hscrDeactivation1, 400);
            // Checked straight after the move: the file must not exist yet, because saving waits
            // for the delay.
            QVERIFY(WorkFiles(folder.path()).isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(WorkFiles(folder.path()).size(), 1, 3000);
            const korlan::Expected<korlan::RecoveredWork> read =
                korlan::ReadRecoveredWork(recovery.file());
            QVERIFY(read.ok());
            // The first strategy value read back equals the 400 the slider was moved to, so the
            // saved file reflects the change that triggered it.
            QCOMPARE(read.value().plan.strategy[0], 400);
        }
        QVERIFY(WorkFiles(folder.path()).isEmpty());
        QVERIFY(korlan::AbandonedWork(folder.path()).isEmpty());
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WorkRecoveryTest)
#include "workrecovery_test.moc"
