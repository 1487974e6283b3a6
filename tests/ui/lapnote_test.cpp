#include "mainwindowfixture.h"

#include "checkbox.h"
#include "driversheet.h"
#include "exportactions.h"
#include "formwindow.h"
#include "label.h"
#include "lapreport.h"
#include "slider.h"
#include "tradeoffdialog.h"
#include "windowexports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QScatterSeries>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using fixture::StartedWindow;
using korlan::Car;
using korlan::FrmMain;
using korlan::Strategy;

Q_DECLARE_METATYPE(Strategy)

namespace {

const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");
const QString Stop =
    QStringLiteral("The car stops at 995 m: this strategy does not finish the lap");
const QString Creep = QStringLiteral(
    "The engine starts at 0.5 km/h here; the model overstates its push below 12 km/h");

// The default circuit's window with the lap of `strategy`, set as a user sets the sliders.
struct ShownLap {
    explicit ShownLap(const Strategy& strategy, bool firstLap = true) : w(DefaultCircuit) {
        w.c().chkFirstLap->setValue(firstLap ? 1 : 0);
        fixture::UserMovesTo(w.c(), strategy);
    }
    [[nodiscard]] FrmMain& frmMain() const { return *w.frmMain; }
    [[nodiscard]] korlan::toolkit::Label* note() const { return w.frmMain->lapNote(); }
    StartedWindow w;
};

QString PdfText(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    // The sheet's font sets "fi" and "ff" as ligatures.
    return QString::fromUtf8(tool.readAllStandardOutput())
        .replace(QChar(0xfb01), QStringLiteral("fi"))
        .replace(QChar(0xfb00), QStringLiteral("ff"))
        .simplified();
}

} // namespace

class LapNoteTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder_.isValid());
    }

    // No note before the first lap, nor for laps a real car drives: the label stays hidden, so
    // the window and its chart are drawn as without it.
    void absentForLapsThatKeepTheRules_data() {
        QTest::addColumn<Strategy>("strategy");
        QTest::addColumn<bool>("firstLap");
        QTest::newRow("first-lap optimum") << Strategy::Metres(83, 629, 1440) << true;
        QTest::newRow("flying optimum") << Strategy::Metres(79, 696, 1451) << false;
        QTest::newRow("engine all lap") << Strategy::Metres(3288, 3288, 3288) << true;
    }
    void absentForLapsThatKeepTheRules() {
        QFETCH(Strategy, strategy);
        QFETCH(bool, firstLap);
        const StartedWindow start(DefaultCircuit);
        QVERIFY(start.frmMain->lapNote()->isHidden());
        QVERIFY(!start.frmMain->lapJudgement());

        const ShownLap lap(strategy, firstLap);
        QVERIFY(lap.frmMain().lapJudgement());
        QVERIFY(lap.frmMain().lapJudgement()->finishes);
        QVERIFY(lap.note()->isHidden());
        QCOMPARE(lap.note()->caption(), QString());
    }

    // A lap that stalls or breaks a rule says so in one line above the chart, at any zoom; the
    // next lap that keeps the rules takes the note away again.
    void saysWhatALapBreaks_data() {
        QTest::addColumn<Strategy>("strategy");
        QTest::addColumn<QString>("note");
        QTest::newRow("stall") << Strategy::Metres(500, 1200, 2500) << Stop;
        QTest::newRow("creeping start") << Strategy::Metres(0, 2, 2914) << Creep;
    }
    void saysWhatALapBreaks() {
        QFETCH(Strategy, strategy);
        QFETCH(QString, note);
        const ShownLap lap(strategy);
        QVERIFY(lap.note()->isVisible());
        QCOMPARE(lap.note()->caption(), note);
        for (const int zoom : {100, 200}) {
            lap.frmMain().setZoomPercent(zoom);
            QCOMPARE(lap.note()->lines(), QStringList{note});
            const QRect inside = lap.frmMain().window()->innerArea()->rect();
            QVERIFY(inside.contains(lap.note()->geometry()));
        }
        lap.frmMain().setZoomPercent(100);

        fixture::UserMovesTo(lap.w.c(), Strategy::Metres(83, 629, 1440));
        QVERIFY(lap.note()->isHidden());
    }

    // The window's car counts: one that rolls off the line at 4 m/s coasts to the engine's
    // start where the default car stalls, and with an engine start speed of 0 the engine may
    // start at any speed; only the standing start without the engine is left to say.
    void followsTheCar() {
        const ShownLap lap(Strategy::Metres(0, 100, 2914));
        QVERIFY(lap.note()->caption().startsWith(QStringLiteral("The car stops at ")));
        Car car;
        car.engineStartSpeedKmh = 0.0;
        car.firstLapStartSpeed = 4.0;
        lap.frmMain().setCar(car);
        QCOMPARE(lap.note()->caption(),
                 QStringLiteral("The engine is off as the car leaves the line; a standing start "
                                "needs it on"));
        lap.frmMain().setCar(Car{});
        QVERIFY(lap.note()->caption().startsWith(QStringLiteral("The car stops at ")));
    }

    // The exports of a stalled lap never give it as a plan.
    void stalledLapIsStoppedInTheExports() {
        const ShownLap lap(Strategy::Metres(500, 1200, 2500));
        const korlan::LapReport report = korlan::ReportOf(lap.frmMain());
        QCOMPARE(report.stop, Stop);
        QCOMPARE(report.figures[0].second, QStringLiteral("stopped at 995 m"));

        korlan::CopyFigures(lap.frmMain());
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(QStringLiteral("\nAverage Speed: stopped at 995 m\n")),
                 qPrintable(copied));
        QVERIFY(copied.endsWith(Stop + QLatin1Char('\n')));

        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");
        }
        const QString pdf = folder_.filePath(QStringLiteral("stalled.pdf"));
        QVERIFY(!korlan::ExportDriverSheet(lap.frmMain(), pdf));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(Stop), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("ON at")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("31.3 km/h")), qPrintable(text));
    }

    // The sheet of a lap that breaks a rule carries the window's note; a sound lap's has none.
    void sheetCarriesTheNote() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");
        }
        const ShownLap creeping(Strategy::Metres(0, 2, 2914));
        const QString pdf = folder_.filePath(QStringLiteral("creeping.pdf"));
        QVERIFY(!korlan::ExportDriverSheet(creeping.frmMain(), pdf));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(Creep), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ON at 2 m")), qPrintable(text));

        const ShownLap sound(Strategy::Metres(83, 629, 1440));
        QVERIFY(!korlan::ExportDriverSheet(sound.frmMain(), pdf));
        QVERIFY(!PdfText(pdf).contains(QStringLiteral("model")));
    }

    // The trade-off chart's star: a stalled lap has no average speed to stand at.
    void tradeOffStarOfAStalledLap() {
        const ShownLap stalled(Strategy::Metres(500, 1200, 2500));
        const korlan::TradeOffDialog dialog(*stalled.w.state, stalled.w.c(), Car{},
                                            stalled.frmMain().window());
        QCOMPARE(dialog.parts().current->count(), 0);
        QCOMPARE(dialog.parts().current->name(),
                 QStringLiteral("Present lap of the window: stopped at 995 m"));

        const ShownLap sound(Strategy::Metres(83, 629, 1440));
        const korlan::TradeOffDialog soundDialog(*sound.w.state, sound.w.c(), Car{},
                                                 sound.frmMain().window());
        QCOMPARE(soundDialog.parts().current->count(), 1);
        QCOMPARE(soundDialog.parts().current->name(), QStringLiteral("Present lap of the window"));
    }
};

QTEST_MAIN(LapNoteTest)
#include "lapnote_test.moc"
