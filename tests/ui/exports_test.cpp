/*
 * Tests the main window's exports: the File menu entries, the chart as PNG at 1x, 2x and 3x and as
 * SVG, the lap data as CSV, the driver sheet as PDF and on a printer, the figures copied to the
 * clipboard, and how failed writes are handled. Each test builds its own window, either bare
 * through StartedWindow or with a lap set up through ShownLap. Exports are written into one
 * temporary folder shared by the whole run and read back. The export functions return an empty
 * optional on success and a message on failure. Tests that read a PDF need the poppler-utils tools
 * and are skipped without them.
 */
#include "mainwindowfixture.h"

#include "chartexport.h"
#include "checkbox.h"
#include "driversheet.h"
#include "energytext.h"
#include "exportactions.h"
#include "label.h"
#include "lapenergy.h"
#include "lapexports.h"
#include "lapreport.h"
#include "savefile.h"
#include "slider.h"
#include "strategycolours.h"
#include "twips.h"
#include "windowexports.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTest>

#include <array>
#include <charconv>

using fixture::StartedWindow;
using korlan::FrmMain;
using korlan::Strategy;

namespace {

// Every test opens this circuit, read from the data folder of the source tree.
const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

// A shown strategy window on the default circuit with the lap of `strategy`, as the user
// leaves the three sliders there: D2 first, then A2, then D1.
struct ShownLap {
    // The first-lap checkbox is set before any slider moves, so each move happens with that choice
    // already in place.
    explicit ShownLap(const Strategy& strategy, bool firstLap = true) : w(DefaultCircuit) {
        w.c().chkFirstLap->setValue(firstLap ? 1 : 0);
        fixture::UserMoves(w.c().hscrDeactivation2, strategy.deactivation2);
        fixture::UserMoves(w.c().hscrActivation2, strategy.activation2);
        fixture::UserMoves(w.c().hscrDeactivation1, strategy.deactivation1);
    }
    [[nodiscard]] FrmMain& frmMain() const { return *w.frmMain; }
    StartedWindow w;
};

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so a missing
// export fails the content comparison that follows.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether a tool of poppler-utils can be run; a test that needs it is skipped with a message.
bool HaveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs pdftotext with -layout and "-" as output, so the text arrives on standard output. It waits
// up to 30 s and returns whatever was written, which is empty if the tool failed or timed out.
// Callers check HaveTool first.
QString PdfText(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Aligned blocks of scale x scale pixels that hold more than one colour: detail finer than a
// window pixel, which a stretched picture never has.
int FineBlocks(const QImage& image, int scale) {
    // Partial blocks at the right and bottom edges are skipped, because each loop needs a full
    // block left. A block stops being checked at its first pixel that differs from its top-left
    // one. Example: a 1x image scaled by 2 turns each pixel into a one-colour 2x2 block, so the
    // count is 0.
    int fine = 0;
    for (int y = 0; y + scale <= image.height(); y += scale) {
        for (int x = 0; x + scale <= image.width(); x += scale) {
            const QRgb first = image.pixel(x, y);
            bool same = true;
            for (int dy = 0; dy < scale && same; ++dy) {
                for (int dx = 0; dx < scale && same; ++dx) {
                    same = image.pixel(x + dx, y + dy) == first;
                }
            }
            fine += same ? 0 : 1;
        }
    }
    return fine;
}

} // namespace

// Each test writes into folder_, a single temporary directory for the whole run. A name used by
// two tests is overwritten, not added to.
class ExportsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    // Only builds a path inside the shared folder; nothing is created.
    [[nodiscard]] QString file(const QString& name) const { return folder_.filePath(name); }

private slots:
    void initTestCase() {
        // In test mode QStandardPaths hands out separate test locations, so the run never touches
        // the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder_.isValid());
    }

    // Checks the entries of the File menu and the two shortcuts given to exports.
    void fileMenuHoldsTheExports() {
        const StartedWindow w(DefaultCircuit);
        const QMenuBar* bar = w.frmMain->window()->menuBar();
        const auto* file = bar->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(file != nullptr);
        QCOMPARE(bar->actions().first()->text(), QStringLiteral("&File"));
        QStringList texts;
        for (const QAction* action : file->actions()) {
            // Separators are recorded as "-" so the expected list shows where they fall.
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        // Below the circuit and plan entries, above "E&xit".
        QCOMPARE(texts.mid(texts.indexOf(QStringLiteral("Save Plan &As...")) + 1),
                 (QStringList{"-", "Export &Chart...", "Export &Lap Data...", "&Driver Sheet...",
                              "&Print Driver Sheet...", "-", "&Copy Figures", "-", "E&xit"}));
        // Actions are looked up by object name, so the check does not depend on their displayed
        // text.
        const auto shortcut = [file](const char* name) {
            return file->findChild<QAction*>(QLatin1String(name))->shortcut();
        };
        QCOMPARE(shortcut("mnuPrintDriverSheet"), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(shortcut("mnuCopyFigures"), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    }

    // At 1x the chart is the very pixels the window shows.
    void chartAtWindowResolutionIsTheWindowsPicture() {
        // The three numbers are the switch points in metres: engine off at 83, on at 629 and off
        // at 1440, as the driver sheet test below spells out.
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        // Both images are brought to RGB32 so that the comparison looks at pixels and not at a
        // difference in format.
        const QImage shot = lap.frmMain().window()->innerArea()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
        // ChartArea is given in twips; ToPixelRect turns it into the pixel rectangle used to crop
        // the screenshot.
        const QRect area = korlan::toolkit::ToPixelRect(korlan::ChartArea());
        const QImage chart = korlan::ChartImage(*lap.frmMain().window(), 1);
        QCOMPARE(chart.size(), area.size());
        QCOMPARE(chart, shot.copy(area));

        // ExportChart returns no message on success, hence the negation.
        QVERIFY(!korlan::ExportChart(lap.frmMain(), file("chart.png"), 1));
        // The PNG may load in another pixel format, so it is converted before it is compared with
        // the 1x image.
        QCOMPARE(QImage(file("chart.png")).convertToFormat(QImage::Format_RGB32), chart);
    }

    void chartAtTwiceAndThriceIsDrawnAtThatResolution() {
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        const QImage one = korlan::ChartImage(*lap.frmMain().window(), 1);
        // Baseline: a stretched picture has no fine blocks, so only a chart drawn anew at the
        // higher resolution can pass the check below.
        QCOMPARE(FineBlocks(one.scaled(one.size() * 2), 2), 0); // what stretching gives
        for (const int scale : {2, 3}) {
            const QString path = file(QStringLiteral("chart%1x.png").arg(scale));
            // Each scale writes its own file, chart2x.png and chart3x.png, whose size must be
            // exactly the 1x size times the scale.
            QVERIFY(!korlan::ExportChart(lap.frmMain(), path, scale));
            const QImage chart(path);
            QCOMPARE(chart.size(), one.size() * scale);
            // Curves and captions drawn afresh: thousands of blocks hold finer detail.
            QVERIFY2(FineBlocks(chart, scale) > 1000, qPrintable(QString::number(scale)));
        }
    }

    // The SVG holds the drawing as vectors, captions as outlines, and looks like the window.
    void chartAsSvg() {
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        const QString path = file("chart.svg");
        QVERIFY(!korlan::ExportChartSvg(lap.frmMain(), path));
        const QString svg = ReadText(path);
        // No image element means the drawing is not an embedded bitmap; no text element means
        // captions were turned into outlines.
        QVERIFY(svg.contains(QStringLiteral("viewBox=\"0 0 560 208\"")));
        QVERIFY(svg.contains(QStringLiteral("<polyline")));
        QVERIFY(!svg.contains(QStringLiteral("<image")));
        QVERIFY(!svg.contains(QStringLiteral("<text")));

        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        const QImage window = korlan::ChartImage(*lap.frmMain().window(), 1);
        // Starts from a white page, and the SVG is drawn over it at the window image's size.
        QImage drawn(window.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        // Edges come out smoothed (about 2 % of the pixels); everything else is the window's.
        int different = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y);
                const QColor b = window.pixelColor(x, y);
                // The distance is the sum of the channel differences, from 0 to 765. Black against
                // white gives 765; a pixel is counted only above 96.
                const int distance = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                     std::abs(a.blue() - b.blue());
                different += distance > 96 ? 1 : 0;
            }
        }
        // Fewer than one pixel in 20 may differ. For a 100 x 100 image that allows up to 499
        // pixels.
        QVERIFY2(different < drawn.width() * drawn.height() / 20,
                 qPrintable(QString::number(different)));
    }

    // One row per step of the last simulated lap, the speeds the window's lap computed.
    void lapDataIsTheLastSimulatedLap() {
        // false leaves the checkbox off, so the lap is a flying one.
        const ShownLap lap(Strategy::Metres(83, 629, 1440), false);
        QVERIFY(!korlan::ExportLapData(lap.frmMain(), file("lap.csv")));
        const QStringList rows =
            ReadText(file("lap.csv")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(rows.first(), QStringLiteral("step,time_s,distance_m,speed_ms,speed_kmh,"
                                              "engine_on,point,height_m,gradient"));
        const korlan::ModGlobal& state = lap.frmMain().state();
        int steps = 0;
        for (const QString& row : rows.mid(1)) {
            const QStringList fields = row.split(QLatin1Char(','));
            QCOMPARE(fields.size(), 9);
            // Steps must run 1, 2, 3 with no gaps. The same counter also picks the step whose
            // speed the window holds.
            QCOMPARE(fields[0].toInt(), ++steps);
            const std::string speedText = fields[3].toStdString();
            double speed = 0.0;
            // from_chars reads the number with a '.' whatever the locale. If reading fails, speed
            // stays 0.0 and the comparison fails.
            std::from_chars(speedText.data(), speedText.data() + speedText.size(), speed);
            QCOMPARE(speed, state.StepSpeed(steps));
        }
        // The first step's speed of this flying lap, as computed by the window.
        QCOMPARE(state.StepSpeed(1), 9.16); // the flying lap the window last ran
        QVERIFY(state.StepSpeed(steps) > 0.0);
        // The exported lap must be the one the sliders set up.
        QCOMPARE(lap.frmMain().lastLap()->strategy, Strategy::Metres(83, 629, 1440));
    }

    void lapDataBeforeAnyLap() {
        const StartedWindow w(DefaultCircuit);
        // With no slider moved, the export is refused with a message that contains "No lap", and
        // no file is created.
        const std::optional<QString> refused = korlan::ExportLapData(*w.frmMain, file("none.csv"));
        QVERIFY(refused && refused->contains(QStringLiteral("No lap")));
        QVERIFY(!QFile::exists(file("none.csv")));
    }

    // Each row gives a strategy, the lines its sheet must show and lines it must not show. Each
    // distance to go is the lap length minus the switch point: 83 + 3205, 629 + 2659 and 1440 +
    // 1848 all make 3288. The km figure is the metres divided by 1000, with three decimals.
    void driverSheetHoldsTheSwitchPoints_data() {
        QTest::addColumn<Strategy>("strategy");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("two phases") << Strategy::Metres(83, 629, 1440)
                                    << QStringList{"Engine ON from the start",
                                                   "OFF at 83 m",
                                                   "0.083 km",
                                                   "3205 m to go",
                                                   "ON at 629 m",
                                                   "0.629 km",
                                                   "2659 m to go",
                                                   "OFF at 1440 m",
                                                   "1.440 km",
                                                   "1848 m to go"}
                                    << QStringList{"Engine OFF from the start"};
        // Laps that finish: a lap that stalls has no switch table (its sheet says where the car
        // stops).
        QTest::newRow("no first phase")
            << Strategy::Metres(0, 2, 1500)
            << QStringList{"Engine OFF from the start", "ON at 2 m", "OFF at 1500 m"}
            << QStringList{"OFF at 0 m", "Engine ON"};
        // The last two switch points are equal, so the engine never comes back on and the sheet
        // lists only the first switch-off.
        QTest::newRow("no second phase") << Strategy::Metres(1500, 2000, 2000)
                                         << QStringList{"Engine ON from the start", "OFF at 1500 m"}
                                         << QStringList{"ON at 2000 m", "OFF at 2000 m"};
    }
    void driverSheetHoldsTheSwitchPoints() {
        // Without pdftotext the sheet's text cannot be read, so the test is skipped, not failed.
        if (!HaveTool(QStringLiteral("pdftotext"))) {
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");
        }
        QFETCH(Strategy, strategy);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        const ShownLap lap(strategy);
        const QString path = file("sheet.pdf");
        QVERIFY(!korlan::ExportDriverSheet(lap.frmMain(), path));
        const QString text = PdfText(path);
        for (const QString& line : lines) {
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in\n") + text));
        }
        for (const QString& line : absent) {
            QVERIFY2(!text.contains(line), qPrintable(line));
        }
        // The sheet also names the circuit file, the car, the kind of lap, today's ISO date and
        // the window's average speed and fuel figures. The captions are trimmed because they carry
        // leading padding.
        for (const QString& about :
             QStringList{QStringLiteral("CASTEL99.CIR"), QStringLiteral("Default car"),
                         QStringLiteral("First lap (standing start)"),
                         QDate::currentDate().toString(Qt::ISODate),
                         lap.w.c().lblASpeed->caption().trimmed(),
                         lap.w.c().Label18fuel->caption().trimmed()}) {
            QVERIFY2(text.contains(about), qPrintable(about));
        }
    }

    // Rendered, the sheet is one A4 portrait page with the three markers in their colours.
    void driverSheetRendersAsAnA4Page() {
        if (!HaveTool(QStringLiteral("pdftoppm"))) {
            QSKIP("pdftoppm (poppler-utils) is not installed: the sheet is not rendered");
        }
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        const QString path = file("render.pdf");
        QVERIFY(!korlan::ExportDriverSheet(lap.frmMain(), path));
        QProcess tool;
        // -r 40 renders at 40 dpi, writing pages as render-1.png, render-2.png and so on.
        tool.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"),
                                                QStringLiteral("-png"), path, file("render")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(!QFile::exists(file("render-2.png"))); // one page
        const QImage page(file("render-1.png"));
        // 210 mm / 25.4 x 40 = 330.7, rounded to 331; 297 mm gives 467.7, rounded to 468.
        QCOMPARE(page.size(), QSize(331, 468)); // 210 x 297 mm at 40 dpi
        std::array<int, 3> marked{};
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                for (std::size_t i = 0; i < 3; ++i) {
                    // Only pixels exactly in a marker's colour count, so smoothed edges are left
                    // out and each marker must still fill more than 20 pixels.
                    marked.at(i) += pixel == korlan::MarkerColour(i).rgb() ? 1 : 0;
                }
            }
        }
        QVERIFY(marked[0] > 20 && marked[1] > 20 && marked[2] > 20);
    }

    void printedSheetIsTheSameSheet() {
        if (!HaveTool(QStringLiteral("pdftotext"))) {
            QSKIP("pdftotext (poppler-utils) is not installed: the printed text is not checked");
        }
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        // Prints to a PDF file on a Letter page, so the printed text can be read back with
        // pdftotext.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("printed.pdf"));
        printer.setPageSize(QPageSize(QPageSize::Letter)); // a page that is not A4 still fits
        // PrintDriverSheet reports success as true, unlike the export functions. ReportOf builds
        // the sheet's content from the window.
        QVERIFY(korlan::PrintDriverSheet(printer, korlan::ReportOf(lap.frmMain())));
        const QString text = PdfText(file("printed.pdf"));
        QVERIFY(text.contains(QStringLiteral("OFF at 1440 m")));
        QVERIFY(text.contains(QStringLiteral("Korlan")));
    }

    void copyFiguresPutsPlainText() {
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        korlan::CopyFigures(lap.frmMain());
        const korlan::MainControls& c = lap.w.c();
        // The lap the figures come from, on its own: what it burns.
        const korlan::LapEnergy energy =
            korlan::LapEnergyOf(*lap.frmMain().presentLap().track, Strategy::Metres(83, 629, 1440),
                                1, lap.frmMain().presentLap().lapLimit, korlan::Car{});
        QCOMPARE(korlan::EngineOnText(energy), QStringLiteral("105 s, 2 starts"));
        // Values come from the window's captions, so this text fixes only the layout, the labels
        // and the switch points.
        const QString expected =
            QStringLiteral("Circuit: CASTEL99.CIR, first lap (standing start), Default car\n"
                           "First deactivation of the engine: 83 m\n"
                           "Second activation of the engine: 629 m\n"
                           "Second deactivation of the engine: 1440 m\n"
                           "Average Speed: %1\nmotor time: %2\nFuel figure: %3\ntotal Kms: %4\n"
                           "Engine on: %5\nFuel burned: %6\n")
                .arg(c.lblASpeed->caption().trimmed(), c.Label18time->caption().trimmed(),
                     c.Label18fuel->caption().trimmed(), c.Label18->caption().trimmed(),
                     korlan::EngineOnText(energy), korlan::FuelBurnedText(energy));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // The caption keeps a leading space, which the clipboard text drops through trimmed().
        QCOMPARE(c.lblASpeed->caption(), QStringLiteral(" 30.4 km/h"));
    }

    // A file that cannot be written gives a message naming it and leaves nothing behind.
    void failedWritesLeaveNoFile() {
        const ShownLap lap(Strategy::Metres(83, 629, 1440));
        // The folder does not exist, so the write must fail.
        const QString missing = file("no-such-folder/chart.png");
        const std::optional<QString> failure = korlan::ExportChart(lap.frmMain(), missing, 1);
        // The message shows the path with the platform's native separators.
        QVERIFY(failure && failure->contains(QDir::toNativeSeparators(missing)));
        QVERIFY(!QFile::exists(missing));
        // The other two exports also return a message when their folder is missing.
        QVERIFY(korlan::ExportDriverSheet(lap.frmMain(), file("no-such-folder/s.pdf")));
        QVERIFY(korlan::ExportLapData(lap.frmMain(), file("no-such-folder/l.csv")));
    }

    // A writer that stops half-way: the old file stays whole and no temporary file remains.
    void halfWrittenContentNeverReplacesAFile() {
        // Uses a folder of its own, so the file listing at the end sees only this test's files.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
        old.close();
        const std::optional<QString> failure =
            korlan::toolkit::SaveFileAtomically(path, [](QIODevice& device, QString& problem) {
                device.write("half of the new");
                problem = QStringLiteral("the disk is full");
                return false;
            });
        QCOMPARE(*failure, QStringLiteral("Cannot write \"%1\": the disk is full.")
                               .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(ReadText(path), QStringLiteral("old content\n"));
        // kept.csv is the only file left, so no temporary file remains beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.csv")});
    }
};

// The include of the .moc file is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ExportsTest)
#include "exports_test.moc"
