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
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using korlan::Strategy;

namespace {

const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

struct Window {
    explicit Window(const QString& start = DefaultCircuit)
        : state(std::make_unique<korlan::ModGlobal>()),
          frmMain(std::make_unique<korlan::FrmMain>(*state, DefaultCircuit.toStdString(),
                                                    start.toStdString(),
                                                    korlan::FrmMain::Start::Headless)) {
        frmMain->load();
    }
    ~Window() { frmMain->unload(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    Window(Window&&) = delete;
    Window& operator=(Window&&) = delete;

    std::unique_ptr<korlan::ModGlobal> state;
    std::unique_ptr<korlan::FrmMain> frmMain;
};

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

QStringList WorkFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.korlan")}, QDir::Files);
}

// Presses the button named `name` of the "Restore Unsaved Plan" box once it shows.
void AnswerOffer(const QString& name, QString* title) {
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

} // namespace

// The work is saved aside while the program runs, removed on a clean end, and offered back
// exactly as it was after an abnormal one.
class WorkRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { korlan::toolkit::ApplyClassicLook(); }

    void killedProgramsWorkComesBack() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcess child;
        child.start(QStringLiteral(KORLAN_WORK_CHILD), {folder.path(), DefaultCircuit});
        QVERIFY(child.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(WorkFiles(folder.path()).size(), 1, 30000);
        // Held by the running program: not offered.
        QVERIFY(korlan::AbandonedWork(folder.path()).isEmpty());
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(korlan::AbandonedWork(folder.path()).size(), 1);

        // The same changes made here.
        Window expected;
        expected.frmMain->setCar(fixture::LightCar());
        expected.frmMain->applyStrategy(Strategy::Metres(150, 1100, 1600), 0);
        expected.frmMain->controls().chkFirstLap->setValue(1);

        Window w;
        QString title;
        AnswerOffer(QStringLiteral("cmdRestore"), &title);
        QVERIFY(korlan::OfferAbandonedWork(
            w.frmMain->window(), folder.path(),
            [&w](const korlan::RecoveredWork& work) { return w.frmMain->restoreRecovered(work); }));
        QCOMPARE(title, QStringLiteral("Restore Unsaved Plan"));
        QCOMPARE(ShownBy(w), ShownBy(expected));
        QVERIFY(korlan::ChartImage(*w.frmMain->window(), 1) ==
                korlan::ChartImage(*expected.frmMain->window(), 1));
        QVERIFY(WorkFiles(folder.path()).isEmpty());
        // Brought back, it is the window's work: undo starts from there.
        QVERIFY(!w.frmMain->history().canUndo());
    }

    void planComesBackUnsaved() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString planFile = folder.filePath(QStringLiteral("team.korlan"));
        QString expectedShown;
        {
            Window w;
            fixture::UserMovesTo(w.frmMain->controls(), Strategy::Metres(150, 1100, 1600));
            QCOMPARE(w.frmMain->savePlan(planFile), std::optional<QString>());
            w.frmMain->setRace({3, 24.0, 15.0});
            fixture::UserMoves(w.frmMain->controls().hscrDeactivation1, 300);
            // As a run that ended abnormally leaves it: no lock.
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("recovery")));
            QFile out(folder.filePath(QStringLiteral("recovery/left.korlan")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(
                QByteArray::fromStdString(korlan::RecoveryJson(w.frmMain->recoverableWork())));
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

    void discardedWorkIsGone() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        {
            Window left;
            left.frmMain->applyStrategy(Strategy::Metres(10, 20, 30), 1);
            korlan::WorkRecovery recovery(folder.path(),
                                          [&left] { return left.frmMain->recoverableWork(); });
            recovery.saveNow();
            // Copied aside as a run that ended abnormally leaves it, without its lock.
            QVERIFY(QFile::copy(recovery.file(), folder.filePath(QStringLiteral("old.korlan"))));
        }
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

    // Saved within the delay of a change; a clean end leaves nothing behind.
    void cleanEndRemovesTheWork() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Window w;
        {
            korlan::WorkRecovery recovery(folder.path(),
                                          [&w] { return w.frmMain->recoverableWork(); });
            QObject::connect(w.frmMain.get(), &korlan::FrmMain::workChanged, &recovery,
                             &korlan::WorkRecovery::changed);
            fixture::UserMoves(w.frmMain->controls().hscrDeactivation1, 400);
            QVERIFY(WorkFiles(folder.path()).isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(WorkFiles(folder.path()).size(), 1, 3000);
            const korlan::Expected<korlan::RecoveredWork> read =
                korlan::ReadRecoveredWork(recovery.file());
            QVERIFY(read.ok());
            QCOMPARE(read.value().plan.strategy[0], 400);
        }
        QVERIFY(WorkFiles(folder.path()).isEmpty());
        QVERIFY(korlan::AbandonedWork(folder.path()).isEmpty());
    }
};

QTEST_MAIN(WorkRecoveryTest)
#include "workrecovery_test.moc"
