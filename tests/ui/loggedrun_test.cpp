// A logged run in the strategy window: a log made from the lap model on the default circuit,
// opened over the plan that made it, its laps listed and the chosen one laid over the chart.

#include "mainwindowfixture.h"

#include "button.h"
#include "chartexport.h"
#include "exportcommand.h"
#include "formwindow.h"
#include "innerarea.h"
#include "label.h"
#include "lapreport.h"
#include "loggedrun.h"
#include "loggedrundialog.h"
#include "timer.h"
#include "tracktables.h"

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

using fixture::StartedWindow;
using korlan::FrmMain;
using korlan::LoggedRunDialog;
using korlan::Strategy;

namespace {

const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");
const Strategy Plan = Strategy::Metres(83, 629, 1440); // the first-lap optimum

// The default circuit's window with the plan's lap, set as a user sets the sliders.
struct PlanWindow {
    PlanWindow() : w(DefaultCircuit) { fixture::UserMovesTo(w.c(), Plan); }
    [[nodiscard]] FrmMain& frmMain() const { return *w.frmMain; }
    [[nodiscard]] QImage picture() const {
        return w.frmMain->window()->innerArea()->grab().toImage();
    }
    StartedWindow w;
};

// Three laps of the plan and half a fourth, as a logger of distances writes them, and the times
// the car crossed the line.
struct WrittenLog {
    QString path;
    std::vector<double> crossings;
};
WrittenLog WriteLog(const QTemporaryDir& folder) {
    korlan::ModGlobal track;
    if (korlan::LoadCircuit(DefaultCircuit.toStdString(), track)) {
        return {};
    }
    korlan::test::RunSpec spec;
    spec.strategy = Plan;
    spec.laps = 3;
    spec.distances = true;
    const korlan::test::MadeRun made = korlan::test::MakeLoggedRun(track, spec);
    WrittenLog log{folder.filePath(QStringLiteral("run.csv")), made.crossings};
    QFile file(log.path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(QByteArray::fromStdString(made.csv));
    return log;
}

QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Opens the lap replay, lets it trace `points` points and closes it: whether it showed a logged
// speed, and its caption. From the window's "Simulate...", or the "Replay" of the logged run.
std::pair<bool, QString> Replay(const FrmMain& frmMain, int points, bool fromDialog = false) {
    std::pair<bool, QString> seen;
    QTimer::singleShot(0, [&seen, points] {
        QWidget* replay = QApplication::activeModalWidget();
        if (replay == nullptr) {
            return;
        }
        auto* timer = replay->findChild<korlan::toolkit::Timer*>(QStringLiteral("Timer1"));
        for (int i = 0; i < points && timer != nullptr; ++i) {
            timer->fire();
        }
        if (const auto* label =
                replay->findChild<korlan::toolkit::Label*>(QStringLiteral("lblLoggedSpeed"))) {
            seen = {label->isVisible(), label->caption()};
        }
        replay->findChild<korlan::toolkit::Button*>(QStringLiteral("cmdBack"))->click();
    });
    if (fromDialog) {
        frmMain.loggedRunDialog()->replayButton()->click();
    } else {
        frmMain.controls().cmdSimulate->click();
    }
    return seen;
}

// The figure in the column of `heading`; not a number when there is none.
double Cell(const LoggedRunDialog& dialog, int row, const QString& heading) {
    const auto column = static_cast<int>(LoggedRunDialog::Headings().indexOf(heading));
    bool number = false;
    const double value = dialog.cell(row, column).toDouble(&number);
    return number ? value : std::nan("");
}

} // namespace

class LoggedRunTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    WrittenLog log_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        QVERIFY(folder_.isValid());
        log_ = WriteLog(folder_);
        QVERIFY(!log_.path.isEmpty());
        QCOMPARE(log_.crossings.size(), std::size_t{3});
    }

    // The best lap is the fastest complete one, and the table gives each lap's figures and its
    // differences to the plan that made it.
    void listsTheLapsAgainstThePlan() {
        const PlanWindow w;
        const int steps = w.frmMain().history().count();
        QSignalSpy changes(&w.frmMain(), &FrmMain::workChanged);
        QVERIFY(w.frmMain().openLoggedRun(log_.path));
        LoggedRunDialog* dialog = w.frmMain().loggedRunDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Logged Run"));
        QCOMPARE(dialog->table()->rowCount(), 4); // three laps and the part of a fourth

        std::vector<double> lapTimes;
        double previous = 0.0;
        for (const double crossing : log_.crossings) {
            lapTimes.push_back(crossing - previous);
            previous = crossing;
        }
        const auto fastest =
            static_cast<int>(std::min_element(lapTimes.begin(), lapTimes.end()) - lapTimes.begin());
        QCOMPARE(dialog->table()->currentRow(), fastest);
        QCOMPARE(static_cast<int>(w.frmMain().loggedRun()->shownLap), fastest);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(dialog->cell(row, 0), QString::number(row + 1));
            QCOMPARE(dialog->cell(row, 1), QStringLiteral("yes"));
            // Whole-second samples: the line is crossed between two of them.
            QVERIFY(std::abs(Cell(*dialog, row, QStringLiteral("Lap time\n[s]")) -
                             lapTimes[static_cast<std::size_t>(row)]) <= 1.0);
            // The log's engine is the plan's: each switch within a second's drive of the plan.
            for (const char* heading :
                 {"1st off vs\nplan [m]", "2nd on vs\nplan [m]", "2nd off vs\nplan [m]"}) {
                QVERIFY2(std::abs(Cell(*dialog, row, QLatin1String(heading))) <= 20.0, heading);
            }
            QVERIFY(std::abs(Cell(*dialog, row, QStringLiteral("Engine on vs\nplan [m]"))) <= 40.0);
            // The lap's engine: two starts a lap, as the plan's, on for part of the lap's time.
            QCOMPARE(Cell(*dialog, row, QStringLiteral("Engine\nstarts")), 2.0);
            const double engineOn = Cell(*dialog, row, QStringLiteral("Engine on\n[s]"));
            QVERIFY(engineOn > 0.0 && engineOn < lapTimes[static_cast<std::size_t>(row)]);
        }
        QCOMPARE(dialog->cell(3, 1), QStringLiteral("no"));
        QCOMPARE(dialog->cell(3, 8), QStringLiteral("-"));
        // The plan is a first lap: the standing lap is the plan's, the flying ones are quicker.
        QVERIFY(std::abs(Cell(*dialog, 0, QStringLiteral("Time vs\nplan [s]"))) <= 1.0);
        QVERIFY(Cell(*dialog, 1, QStringLiteral("Time vs\nplan [s]")) < -1.0);

        // The driver sheet's line: where the shown lap's engine ran and its switches against
        // the plan's.
        const QString line = korlan::ReportOf(w.frmMain().presentLap()).logged;
        const QRegularExpression sheetLine(
            QStringLiteral(
                "^Logged lap %1: engine on \\d+-\\d+ m, \\d+-\\d+ m; 1st OFF [+-]?\\d+ m, "
                "2nd ON [+-]?\\d+ m, 2nd OFF [+-]?\\d+ m; \\d+\\.\\d s \\(-\\d+\\.\\d s\\)$")
                .arg(fastest + 1));
        QVERIFY2(sheetLine.match(line).hasMatch(), qPrintable(line));

        // Not a change of the plan's work.
        QCOMPARE(w.frmMain().history().count(), steps);
        QCOMPARE(changes.count(), 0);
    }

    // The chart differs from the plan's only while a log is open; choosing a lap redraws it.
    void chartShowsTheLogOnlyWhileOpen() {
        const PlanWindow w;
        const QImage plain = w.picture();
        auto* legend = w.w.frmMain->window()->findChild<korlan::toolkit::Label*>(
            QStringLiteral("lblLoggedLap"));
        QVERIFY(legend != nullptr);
        QVERIFY(!legend->isVisible());

        QVERIFY(w.frmMain().openLoggedRun(log_.path));
        const QImage withLog = w.picture();
        QVERIFY(withLog != plain);
        QVERIFY(legend->isVisible());
        const int shown = w.frmMain().loggedRunDialog()->table()->currentRow();
        QCOMPARE(legend->caption(), QStringLiteral("- - logged lap %1").arg(shown + 1));
        // In front of the speed legend, and inside the part of the window the chart export takes.
        const QRect place = legend->geometry();
        QVERIFY(place.bottom() < korlan::toolkit::ToPixelRect(korlan::ChartArea(), 1.0).bottom());
        bool inked = false;
        for (int y = place.top(); y <= place.bottom() && !inked; ++y) {
            for (int x = place.left(); x <= place.right() && !inked; ++x) {
                const QColor pixel = withLog.pixelColor(x, y);
                inked = pixel.red() > 200 && pixel.green() > 80 && pixel.green() < 140 &&
                        pixel.blue() < 60;
            }
        }
        QVERIFY(inked);

        w.frmMain().loggedRunDialog()->table()->setCurrentCell(3, 0);
        QCOMPARE(w.frmMain().loggedRun()->shownLap, std::size_t{3});
        QCOMPARE(legend->caption(), QStringLiteral("- - logged lap 4"));
        QVERIFY(w.picture() != withLog);

        // Another circuit puts the log away; the default circuit again draws as before any log.
        QVERIFY(w.frmMain().openDefaultCircuit());
        QVERIFY(!w.frmMain().loggedRun());
        QVERIFY(!w.frmMain().loggedRunDialog()->isVisible());
        fixture::UserMovesTo(w.w.c(), Plan);
        QCOMPARE(w.picture(), plain);
    }

    // The lap replay gives the logged lap's speed beside the plan's at each point it traces;
    // without a log it is as before.
    void replaysTheLoggedLapBeside() {
        const PlanWindow w;
        QVERIFY(!Replay(w.frmMain(), 10).first);
        QVERIFY(w.frmMain().openLoggedRun(log_.path));
        const auto [shown, caption] = Replay(w.frmMain(), 50);
        QVERIFY(shown);
        const int lap = w.frmMain().loggedRunDialog()->table()->currentRow() + 1;
        QVERIFY2(QRegularExpression(QStringLiteral("^logged lap %1: +[0-9.]+ km/h$").arg(lap))
                     .match(caption)
                     .hasMatch(),
                 qPrintable(caption));
        QCOMPARE(Replay(w.frmMain(), 50, true), std::make_pair(true, caption));
    }

    // korlan --export with --log: the lap data with the logged columns, the chart with the
    // logged lap; a log or a lap that cannot be shown is one line and exit status 2.
    void exportsTheLoggedLap() {
        const auto request = [this](const QString& name, const QString& log,
                                    std::optional<QString> lap = {}) {
            korlan::ExportRequest made;
            made.out = folder_.filePath(name);
            made.strategy = QStringLiteral("%1,%2,%3").arg(Plan[0]).arg(Plan[1]).arg(Plan[2]);
            made.log = log;
            made.lap = std::move(lap);
            made.force = true;
            return korlan::RunExport(made, DefaultCircuit.toStdString());
        };
        // Lap 1 is the plan's own standing lap: its logged speed and engine are the plan's.
        QCOMPARE(request(QStringLiteral("lap.csv"), log_.path, QStringLiteral("1")),
                 korlan::ExportDone);
        const QStringList rows = ReadLines(folder_.filePath(QStringLiteral("lap.csv")));
        QVERIFY(rows.size() > 100);
        const QStringList header = rows.first().split(QLatin1Char(','));
        QCOMPARE(header.mid(header.size() - 2),
                 (QStringList{"logged_speed_kmh", "logged_engine_on"}));
        const auto kmh = header.indexOf(QStringLiteral("speed_kmh"));
        const auto engine = header.indexOf(QStringLiteral("engine_on"));
        int compared = 0;
        int sameEngine = 0;
        for (const QString& row : rows.mid(1)) {
            const QStringList cells = row.split(QLatin1Char(','));
            QCOMPARE(cells.size(), header.size());
            if (cells.at(header.size() - 2).isEmpty()) {
                continue;
            }
            ++compared;
            QVERIFY2(std::abs(cells.at(header.size() - 2).toDouble() - cells.at(kmh).toDouble()) <
                         1.0,
                     qPrintable(row));
            sameEngine += cells.last() == cells.at(engine) ? 1 : 0;
        }
        QVERIFY(compared > rows.size() * 9 / 10);
        QVERIFY(sameEngine >= compared - 4); // the switches fall between two samples

        QCOMPARE(request(QStringLiteral("sheet.pdf"), log_.path), korlan::ExportDone);
        QCOMPARE(request(QStringLiteral("plan.png"), QString()), korlan::ExportDone);
        QCOMPARE(request(QStringLiteral("logged.png"), log_.path), korlan::ExportDone);
        const QImage plan(folder_.filePath(QStringLiteral("plan.png")));
        const QImage logged(folder_.filePath(QStringLiteral("logged.png")));
        QVERIFY(!plan.isNull());
        QCOMPARE(logged.size(), plan.size());
        QVERIFY(logged != plan);

        const QString missing = folder_.filePath(QStringLiteral("missing.csv"));
        QCOMPARE(request(QStringLiteral("x.csv"), missing), korlan::ExportRefused);
        QCOMPARE(request(QStringLiteral("x.csv"), log_.path, QStringLiteral("9")),
                 korlan::ExportRefused);
        QCOMPARE(request(QStringLiteral("x.csv"), log_.path, QStringLiteral("two")),
                 korlan::ExportRefused);
        QCOMPARE(request(QStringLiteral("x.csv"), QString(), QStringLiteral("1")),
                 korlan::ExportRefused);
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("x.csv"))));
    }

    // A log that does not follow the circuit, or no log at all: one line, nothing changes.
    void refusesALogWithOneLine() {
        const PlanWindow w;
        const QImage plain = w.picture();
        const QString bad = folder_.filePath(QStringLiteral("bad.csv"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("time_s,distance_m\n0,10\n1,5\n");
        file.close();
        for (const QString& path : {bad, folder_.filePath(QStringLiteral("missing.gpx"))}) {
            const std::optional<QString> problem = w.frmMain().loadLoggedRun(path);
            QVERIFY(problem);
            QVERIFY2(!problem->contains(QLatin1Char('\n')), qPrintable(*problem));
            QVERIFY2(problem->contains(path), qPrintable(*problem));
        }
        QVERIFY(!w.frmMain().loggedRun());
        QCOMPARE(w.picture(), plain);
        const std::optional<QString> noLap = w.frmMain().loadLoggedRun(log_.path, 7);
        QVERIFY(noLap);
        QVERIFY2(noLap->startsWith(QStringLiteral("--lap 7")), qPrintable(*noLap));
    }
};

QTEST_MAIN(LoggedRunTest)
#include "loggedrun_test.moc"
