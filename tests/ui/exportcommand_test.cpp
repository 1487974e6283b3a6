/*
 * Runs the built korlan program as a child process with --export and its display variables
 * removed, then checks the file it writes, its exit status and its standard error. Where the
 * content matters, the expected bytes come from the same library calls made in-process
 * (LoadCircuit, TraceLap, LapDataCsv, a headless FrmMain and ChartImage), compared byte for byte
 * or pixel for pixel. PDF text is checked by reading word boxes back through pdftotext. All
 * outputs go to one temporary folder shared by every test, and a second temporary folder, made
 * owner-only in initTestCase before any run, is passed as XDG_RUNTIME_DIR. The checked statuses
 * fall into two groups: 2 for bad arguments, circuits, car files and plans, and 1 for an output
 * that cannot be written or already exists.
 */
#include "carfile.h"
#include "chartexport.h"
#include "classiclook.h"
#include "frmmain.h"
#include "lapdatacsv.h"
#include "laptrace.h"
#include "planfile.h"
#include "pulseplan.h"
#include "tracktables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using korlan::Strategy;

namespace {

// Expected results for runs that name no circuit are built from this file, and copies of it serve
// as other circuits.
const QString DefaultCircuit = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

// The outcome of one child run: its exit code, or -1 when the process did not exit normally, and
// its whole standard error.
struct Run {
    int status = -1;
    QString err;
};

// A circuit of 100 points round a circle of `radius` metres, heights in tenths from `height`.
void WriteRoundCircuit(const QString& path, double radius, const std::function<int(int)>& height) {
    // If the file cannot be opened, nothing is written and no error is reported.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        return;
    }
    // Each point is shifted by the radius so x and y stay within 0..2r; for i = 0 the angle is 0
    // and the line holds x = 2r, y = r. Each row is fixed-width (%6.1f, %10.1f, %10d), ended by CR
    // LF and written as Latin-1.
    for (int i = 0; i < 100; ++i) {
        const double angle = 2 * M_PI * i / 100.0;
        const double x = radius * (1 + std::cos(angle));
        const double y = radius * (1 + std::sin(angle));
        out.write(QString::asprintf("    %6.1f%10.1f%10d\r\n", x, y, height(i)).toLatin1());
    }
}

// A word of a PDF page with its box, as pdftotext -bbox gives it.
struct Word {
    // Box edges as pdftotext writes them, in points from the page's top; yMax is matched but not
    // kept.
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
};

std::vector<Word> PdfWords(const QString& pdf) {
    QProcess tool;
    // The output name "-" sends the HTML to standard output. If the tool cannot start or is still
    // running after 30 s, only what was written so far is read, possibly nothing, and the vector
    // comes back empty.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // Each <word> element yields its text and three of its four box edges. The text is taken
    // exactly as it stands in the HTML, with no entity decoding.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble()});
    }
    return words;
}

// Empty on any open failure, so a missing output compares unequal to any non-empty expectation.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// korlan --export run as a shell would run it, with no display at all.
class ExportCommandTest : public QObject {
    Q_OBJECT

private:
    // Every output and helper file lives here and goes away with the test object. Names repeat
    // across tests, which is why most runs pass --force.
    QTemporaryDir folder_;
    // Passed to each child as XDG_RUNTIME_DIR unless a test asks for none.
    QTemporaryDir runtime_;

    [[nodiscard]] QString file(const QString& name) const { return folder_.filePath(name); }

    // By default the child gets the runtime folder and whatever TMPDIR the test itself inherited.
    [[nodiscard]] Run korlan(const QStringList& args, bool withRuntimeFolder = true,
                             const QString& temporaryFolder = {}) const {
        return start(QStringLiteral(KORLAN_PROGRAM), args, withRuntimeFolder, temporaryFolder);
    }

    // korlan started by a shell that runs `script` with korlan as $0 and `args` after it, for
    // arguments whose bytes are no UTF-8.
    [[nodiscard]] Run korlanFromShell(const QString& script, const QStringList& args) const {
        // sh -c takes the word after the script as $0 and the rest as $1 onward. This lets the
        // script splice bytes made by printf into korlan's arguments inside the shell.
        return start(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), script, QStringLiteral(KORLAN_PROGRAM)} + args, true);
    }

    [[nodiscard]] Run start(const QString& program, const QStringList& args,
                            bool withRuntimeFolder, const QString& temporaryFolder = {}) const {
        QProcess process;
        // Starts from the test's own environment and drops DISPLAY, WAYLAND_DISPLAY and
        // QT_QPA_PLATFORM, so the child finds neither a display nor a forced platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // The runtime folder is inserted first and removed afterwards when not wanted, so
        // withRuntimeFolder = false leaves the child with none even if the test's own environment
        // had one.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        if (!withRuntimeFolder) {
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        // An empty temporaryFolder leaves TMPDIR as inherited.
        if (!temporaryFolder.isEmpty()) {
            environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
        }
        process.setProcessEnvironment(environment);
        process.start(program, args);
        // Waits up to 60 s. Standard error is decoded with the local 8-bit codec, so messages
        // holding raw non-UTF-8 bytes are checked elsewhere by reading them as bytes.
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(runtime_.isValid());
        // Owner read, write and execute only, as Qt expects of XDG_RUNTIME_DIR. With looser
        // permissions Qt warns on standard error, and every check that the error output is empty
        // would fail.
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Applied in the test process, before chartIsTheWindowsChart builds its in-process window
        // and draws the reference chart.
        korlan::toolkit::ApplyClassicLook();
    }

    // Where no runtime folder is set (cron jobs, containers), a successful export says nothing
    // and a failed one says only what failed.
    void quietWithoutARuntimeFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("chart") << QStringLiteral("quiet.png");
        QTest::newRow("lap data") << QStringLiteral("quiet.csv");
        QTest::newRow("driver sheet") << QStringLiteral("quiet.pdf");
    }
    void quietWithoutARuntimeFolder() {
        QFETCH(QString, name);
        // No circuit is named and withRuntimeFolder is false; the row's file name alone picks the
        // kind of export.
        const Run run = korlan({"--export", file(name), "--force"}, false);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);

        // Exactly one newline in standard error means a single line of message, and that line must
        // not mention the runtime variable.
        const Run failed = korlan({"--export", file(name), "--force", "no-such.cir"}, false);
        QVERIFY(failed.status != 0);
        QCOMPARE(failed.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(!failed.err.contains(QLatin1String("XDG_RUNTIME_DIR")), qPrintable(failed.err));
    }

    // The lap data is the simulation's: a fresh start, the strategy, the lap asked for.
    // A TMPDIR that names no folder sends the temporary files (a plan's circuit, Qt's runtime
    // folder) to the system's temporary folder, never to the root of the file system.
    void temporaryFilesStayInATemporaryFolder() {
        // The plan carries the circuit's text under the name AWAY.CIR, which is no file on disk.
        korlan::Plan plan;
        plan.name = "away";
        plan.circuitName = "AWAY.CIR";
        plan.circuitText = ReadBytes(DefaultCircuit).toStdString();
        const QString planFile = file(QStringLiteral("away.korlan"));
        // WritePlanFile yields a false value on success, so the negation asserts that the write
        // went through.
        QVERIFY(!korlan::WritePlanFile(planFile.toStdString(), plan, true));
        // These patterns are listed at / before and after the runs; any new korlan-* or runtime-*
        // entry there makes the final comparison fail.
        const QStringList atTheRoot{QStringLiteral("korlan-*"), QStringLiteral("runtime-*")};
        const QStringList before = QDir(QStringLiteral("/")).entryList(atTheRoot);
        for (const QString& name : {QStringLiteral("away.pdf"), QStringLiteral("away.png")}) {
            // TMPDIR names a path inside folder_ that is never created, and the runtime folder is
            // removed as well; both a PDF and a PNG export must still succeed silently and write
            // something.
            const Run run = korlan({"--export", file(name), "--force", planFile}, false,
                                   file(QStringLiteral("no-such-folder")));
            QCOMPARE(run.err, QString());
            QCOMPARE(run.status, 0);
            QVERIFY(QFileInfo(file(name)).size() > 0);
        }
        QCOMPARE(QDir(QStringLiteral("/")).entryList(atTheRoot), before);
    }

    void lapDataFromAFreshStart_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Strategy>("strategy");
        QTest::addColumn<int>("firstLapBox");
        // firstLapBox is 1 for a first lap and 0 with --flying. Strategy{} is what a run with no
        // --strategy at all is compared against.
        QTest::newRow("default strategy, first lap") << QStringList{} << Strategy{} << 1;
        QTest::newRow("flying lap") << QStringList{"--strategy", "83,629,1440", "--flying"}
                                    << Strategy::Metres(83, 629, 1440) << 0;
        // Blanks in place of commas, in the --strategy=VALUE form, must read as the same three
        // distances.
        QTest::newRow("blanks in the strategy")
            << QStringList{"--strategy=1000 1500 2500"} << Strategy::Metres(1000, 1500, 2500) << 1;
    }
    void lapDataFromAFreshStart() {
        QFETCH(QStringList, options);
        QFETCH(Strategy, strategy);
        QFETCH(int, firstLapBox);
        const QString out = file(QStringLiteral("lap.csv"));
        const Run run = korlan(QStringList{"--export", out, "--force"} + options);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());

        auto track = std::make_unique<korlan::ModGlobal>();
        QVERIFY(!korlan::LoadCircuit(DefaultCircuit.toStdString(), *track));
        // The lap limit is the maximum of the range SliderRangeFor gives for this circuit's lap
        // length, and it is passed to TraceLap as the bound.
        const int lapLimit = korlan::SliderRangeFor(korlan::LapLength(*track)).value().maximum;
        // The expected CSV is built in-process from the same circuit, strategy and first-lap
        // value; a difference in any single byte fails the comparison.
        const std::string expected =
            korlan::LapDataCsv(korlan::TraceLap(*track, strategy, firstLapBox, lapLimit));
        QCOMPARE(ReadBytes(out), QByteArray::fromStdString(expected));
    }

    // The headless chart is the chart a window draws for that lap, on another circuit too (a
    // copy under another name, which the chart's title names).
    void chartIsTheWindowsChart_data() {
        QTest::addColumn<bool>("otherCircuit");
        QTest::newRow("default circuit") << false;
        QTest::newRow("circuit given") << true;
    }
    void chartIsTheWindowsChart() {
        QFETCH(bool, otherCircuit);
        const QString out = file(QStringLiteral("chart.png"));
        QStringList args{"--export", out, "--force", "--strategy", "83,629,1440"};
        std::string shown;
        if (otherCircuit) {
            const QString copy = file(QStringLiteral("OTHER.CIR"));
            // QFile::copy does not overwrite, so a copy left behind by the other row is removed
            // first.
            QFile::remove(copy);
            QVERIFY(QFile::copy(DefaultCircuit, copy));
            args << copy;
            // shown hands the copy's path to FrmMain so the reference chart's title names the same
            // circuit. The data still comes from DefaultCircuit, which the copy matches byte for
            // byte.
            shown = copy.toStdString();
        }
        QCOMPARE(korlan(args).status, 0);

        auto state = std::make_unique<korlan::ModGlobal>();
        korlan::FrmMain frmMain(*state, DefaultCircuit.toStdString(), shown,
                                korlan::FrmMain::Start::Headless);
        frmMain.load();
        frmMain.ShowLap(Strategy::Metres(83, 629, 1440), true);
        // The PNG read back is converted to RGB32 so both images are compared in one pixel format.
        QCOMPARE(QImage(out).convertToFormat(QImage::Format_RGB32),
                 korlan::ChartImage(*frmMain.window(), 1));
    }

    // The driver sheet of another circuit: its top height whole, its kilometre labels apart and
    // a long name clear of the kind of lap beside it.
    void driverSheetOnOtherCircuits() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");
        }
        const QString hills = file(QStringLiteral("HILLS.CIR"));
        // Heights in tenths are 802 + 261·(1 + sin). At i = 75 sin is −1, giving 802; at i = 25
        // sin is 1, giving 802 + 522 = 1324. The sheet must therefore show 80.2 and 132.4 whole.
        WriteRoundCircuit(hills, 320, [](int i) {
            return 802 + static_cast<int>(std::lround(261 * (1 + std::sin(2 * M_PI * i / 100.0))));
        });
        QCOMPARE(korlan({"--export", file("hills.pdf"), "--force", hills}).status, 0);
        const std::vector<Word> hillWords = PdfWords(file("hills.pdf"));
        QVERIFY(std::any_of(hillWords.begin(), hillWords.end(),
                            [](const Word& w) { return w.text == QLatin1String("132.4"); }));
        QVERIFY(std::any_of(hillWords.begin(), hillWords.end(),
                            [](const Word& w) { return w.text == QLatin1String("80.2"); }));

        const QString long10 = file(QStringLiteral("TEN.CIR"));
        // A radius of 10000 / 2π puts the 100 points on a circle about 10 km round, all at height
        // 100 tenths, so the profile carries labels for several kilometres.
        WriteRoundCircuit(long10, 10000 / (2 * M_PI), [](int) { return 100; });
        QCOMPARE(korlan({"--export", file("ten.pdf"), "--force", long10}).status, 0);
        const std::vector<Word> tenWords = PdfWords(file("ten.pdf"));
        // The profile's labels: "N.N km" on the lowest line that has them.
        double labelLine = 0;
        // The first pass finds the label line. Among words of at most four characters followed by
        // "km", it keeps the greatest yMin, which is the lowest on the page.
        for (std::size_t i = 0; i + 1 < tenWords.size(); ++i) {
            if (tenWords[i + 1].text == QLatin1String("km") && tenWords[i].text.size() <= 4) {
                labelLine = std::max(labelLine, tenWords[i].yMin);
            }
        }
        std::vector<std::pair<double, double>> labels;
        for (std::size_t i = 0; i + 1 < tenWords.size(); ++i) {
            // The second pass takes every number-and-km pair within 1 point of that line, as the
            // span from the number's left edge to the right edge of "km".
            if (tenWords[i + 1].text == QLatin1String("km") &&
                std::abs(tenWords[i].yMin - labelLine) < 1) {
                labels.emplace_back(tenWords[i].xMin, tenWords[i + 1].xMax);
            }
        }
        // Once sorted by left edge, each label must end before the next one begins. At least five
        // labels are needed, so a near-empty line cannot pass.
        std::sort(labels.begin(), labels.end());
        QVERIFY2(labels.size() >= 5, qPrintable(QString::number(labels.size())));
        for (std::size_t i = 1; i < labels.size(); ++i) {
            QVERIFY2(
                labels[i - 1].second < labels[i].first,
                qPrintable(
                    QStringLiteral("%1 over %2").arg(labels[i - 1].second).arg(labels[i].first)));
        }

        const QString named = file(QStringLiteral(
            "Circuit_of_the_long_name_with_every_corner_named_and_a_date_2026_05_14.CIR"));
        QFile::remove(named);
        QVERIFY(QFile::copy(DefaultCircuit, named));
        QCOMPARE(korlan({"--export", file("named.pdf"), "--force", named}).status, 0);
        const std::vector<Word> namedWords = PdfWords(file("named.pdf"));
        // The header's line: "Circuit: NAME, LENGTH" at the left, the kind of lap at the right.
        const auto label = std::find_if(namedWords.begin(), namedWords.end(), [](const Word& w) {
            return w.text == QLatin1String("Circuit:");
        });
        QVERIFY(label != namedWords.end());
        const auto first = std::find_if(namedWords.begin(), namedWords.end(), [&](const Word& w) {
            return w.text == QLatin1String("First") && std::abs(w.yMin - label->yMin) < 1;
        });
        QVERIFY(first != namedWords.end());
        bool nameShown = false;
        for (const Word& w : namedWords) {
            // Every word to the left of "First" on that line must end more than 5 points before
            // it. One of these words must begin with the name, which may be cut after that prefix.
            if (std::abs(w.yMin - first->yMin) < 1 && w.xMin < first->xMin) {
                QVERIFY2(w.xMax < first->xMin - 5, qPrintable(w.text));
                nameShown = nameShown || w.text.startsWith(QLatin1String("Circuit_of_th"));
            }
        }
        QVERIFY(nameShown);
    }

    // A plan exports exactly what the same export spelt out with its circuit file, car, strategy
    // and kind of lap does; on the default circuit too, which the chart names as ever.
    void planExportsAsSpelledOut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("defaultCircuit");
        // Six rows: three kinds of file, each run once with a copied circuit and once with the
        // default one.
        for (const char* name : {"lap.csv", "chart.png", "chart.svg"}) {
            QTest::addRow("%s, circuit given", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, default circuit", name) << QString::fromLatin1(name) << true;
        }
    }
    void planExportsAsSpelledOut() {
        QFETCH(QString, name);
        QFETCH(bool, defaultCircuit);
        // The copy named HILL.CIR holds DefaultCircuit's bytes, so both rows drive the same track
        // under different names.
        const QString circuit = defaultCircuit ? DefaultCircuit : file(QStringLiteral("HILL.CIR"));
        if (!defaultCircuit) {
            QFile::remove(circuit);
            QVERIFY(QFile::copy(DefaultCircuit, circuit));
        }
        korlan::Plan plan;
        plan.name = "team";
        plan.circuitName = QFileInfo(circuit).fileName().toStdString();
        plan.circuitText = ReadBytes(circuit).toStdString();
        plan.car.name = "Heavier";
        plan.car.massKg = 90.0;
        plan.strategy = Strategy::Metres(83, 629, 1440);
        // firstLap false in the plan corresponds to --flying in the spelled-out run, and the car
        // file is written from the same Car with mass 90 kg.
        plan.firstLap = false;
        const QString planFile = file(QStringLiteral("team.korlan"));
        const QString carFile = file(QStringLiteral("car.json"));
        QVERIFY(!korlan::WritePlanFile(planFile.toStdString(), plan, true));
        QVERIFY(!korlan::WriteCarFile(carFile.toStdString(), plan.car, true));

        const QString fromPlan = file(QStringLiteral("plan-") + name);
        const QString spelledOut = file(QStringLiteral("spelled-") + name);
        const Run planRun = korlan({"--export", fromPlan, "--force", planFile});
        QCOMPARE(planRun.err, QString());
        QCOMPARE(planRun.status, 0);
        // On the default row no circuit is given, so the plan of the default circuit must export
        // exactly as the bare default does.
        QStringList args{"--export",    spelledOut, "--force", "--strategy",
                         "83,629,1440", "--flying", "--car",   carFile};
        if (!defaultCircuit) {
            args << circuit;
        }
        QCOMPARE(korlan(args).status, 0);
        // The size floor keeps two empty or tiny files from passing the equality check below.
        QVERIFY(QFile(fromPlan).size() > 1000);
        QCOMPARE(ReadBytes(fromPlan), ReadBytes(spelledOut));
    }

    // The name OUT is written with the bytes it was given, UTF-8 or not, and as long as the
    // folder allows.
    void outKeepsItsBytes() {
        const QByteArray folder = QFile::encodeName(folder_.path());
        // The second name is 250 bytes of n. With the 0xFF byte and .csv added, the name is 250 +
        // 1 + 4 = 255 bytes long.
        const QStringList names{QStringLiteral("out"), QString(250, QLatin1Char('n'))};
        for (const QString& name : names) {
            const QByteArray bytes = folder + '/' + name.toUtf8() + "\xff.csv";
            // The script appends printf '\377', the single byte 0xFF, to $1 inside the shell, so
            // the child receives that byte itself in its argument.
            const Run run = korlanFromShell(
                QStringLiteral("exec \"$0\" --export \"$1$(printf '\\377').csv\" --force "
                               "--strategy 83,629,1440"),
                {QString::fromUtf8(folder + '/' + name.toUtf8())});
            QCOMPARE(run.err, QString());
            QCOMPARE(run.status, 0);
            struct stat written {};
            // The written file is looked up by its raw byte name through stat. No file whose name
            // has U+FFFD in place of that byte may exist beside it.
            QCOMPARE(::stat(bytes.constData(), &written), 0);
            QVERIFY(written.st_size > 1000);
            QVERIFY(!QFile::exists(folder_.filePath(name + QStringLiteral("\uFFFD.csv"))));
            // Removed by its raw name, so the next name and the *.tmp check begin with no CSV
            // left.
            QCOMPARE(::unlink(bytes.constData()), 0);
        }
        // No .tmp file may be left after the writes, hidden ones included.
        QCOMPARE(
            QDir(folder_.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
            QStringList());
        // Refused as given too: the name in the message is the name's bytes.
        const QByteArray existing = folder + "/kept\xff.csv";
        // The existing file is created under a plain name and then renamed with ::rename, so its
        // name ends in the raw 0xFF byte.
        QVERIFY(QFile(QString::fromUtf8(folder + "/plain.csv")).open(QIODevice::WriteOnly));
        QCOMPARE(::rename((folder + "/plain.csv").constData(), existing.constData()), 0);
        QProcess shell;
        // 2>&1 sends standard error to standard output, which is read as bytes, so the message is
        // compared against the name's raw bytes. Without --force the run must exit 1.
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("\"$0\" --export \"$1/kept$(printf '\\377').csv\" 2>&1"),
                     QStringLiteral(KORLAN_PROGRAM), QString::fromUtf8(folder)});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 1);
        QCOMPARE(shell.readAllStandardOutput(),
                 "korlan: " + existing + " exists already; add --force to replace it\n");
        QCOMPARE(::unlink(existing.constData()), 0);
    }

    // A plan's circuit name is a file's name: up to 255 bytes it exports, beyond it the plan is
    // refused as it is read.
    void planCircuitNamesUpToAFileName() {
        korlan::Plan plan;
        plan.name = "team";
        // 251 C's followed by .CIR make 255 bytes, the longest name accepted.
        plan.circuitName = std::string(251, 'C') + ".CIR";
        plan.circuitText = ReadBytes(DefaultCircuit).toStdString();
        plan.strategy = Strategy::Metres(83, 629, 1440);
        const QString planFile = file(QStringLiteral("long.korlan"));
        QVERIFY(!korlan::WritePlanFile(planFile.toStdString(), plan, true));
        const QString out = file(QStringLiteral("long.pdf"));
        const Run run = korlan({"--export", out, "--force", planFile});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QVERIFY(QFile(out).size() > 1000);

        QByteArray text = ReadBytes(planFile);
        // The name is lengthened by one C, to 256 bytes, directly in the written file, so the plan
        // reader rather than the writer meets it.
        text.replace(QByteArray::fromStdString(plan.circuitName),
                     QByteArray::fromStdString(plan.circuitName + "C"));
        QFile rewritten(planFile);
        QVERIFY(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
        rewritten.write(text);
        rewritten.close();
        const Run refused = korlan({"--export", out, "--force", planFile});
        // A plan refused while it is read exits 2, like other bad inputs.
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(QStringLiteral(
                     "circuit: name must be a file name of at most 255 bytes, not 256")),
                 qPrintable(refused.err));
    }

    void everyKindOfFile() {
        // No --force is given, since these names are used by no other test. UPPER.PNG checks that
        // an upper-case suffix still picks the PNG kind.
        for (const char* name : {"c.svg", "s.pdf", "UPPER.PNG"}) {
            const QString out = file(QLatin1String(name));
            QCOMPARE(korlan({"--export", out, "--strategy", "83,629,1440"}).status, 0);
            QVERIFY2(QFile(out).size() > 1000, name);
        }
        // The leading bytes show the kind: %PDF starts a PDF, and <svg appears in an SVG.
        QVERIFY(ReadBytes(file("s.pdf")).startsWith("%PDF"));
        QVERIFY(ReadBytes(file("c.svg")).contains("<svg"));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // refusals() swaps the text OUT for the path of refused.png in folder_, so "OUT.csv"
        // becomes .../refused.png.csv and the row keeps its .csv kind.
        const QString out = QStringLiteral("OUT");
        QTest::newRow("strategy out of order")
            << QStringList{"--export", out, "--strategy", "900,100,1000"} << 2
            << "korlan: --strategy: A2 100 comes before D1 900; the order is D1 <= A2 <= D2";
        QTest::newRow("strategy beyond the lap")
            << QStringList{"--export", out, "--strategy", "0,0,9000"} << 2
            << "korlan: --strategy: D2 9000 is above the lap limit 3288";
        QTest::newRow("not a strategy") << QStringList{"--export", out, "--strategy", "fast"} << 2
                                        << "korlan: --strategy: expected three whole numbers "
                                           "D1,A2,D2 but 'fast' holds 1 value";
        QTest::newRow("pulses and strategy")
            << QStringList{"--export", "OUT.csv", "--pulses", "0-83", "--strategy", "1,2,3"} << 2
            << "korlan: --pulses and --strategy cannot go together: the pulse plan takes the "
               "place of the strategy";
        QTest::newRow("pulses and a log")
            << QStringList{"--export", "OUT.csv", "--pulses", "0-83", "--log", "run.gpx"} << 2
            << "korlan: --pulses and --log cannot go together: a logged run is set against the "
               "three-point strategy";
        QTest::newRow("pulses on the chart")
            << QStringList{"--export", out, "--pulses", "0-83"} << 2
            << "korlan: --pulses: the chart shows the three-point strategy only; export the "
               "driver sheet (.pdf) or the lap data (.csv)";
        QTest::newRow("pulses overlapping")
            << QStringList{"--export", "OUT.csv", "--pulses", "0-83,80-900"} << 2
            << "korlan: --pulses: stretch 2 [80, 900] must start after the stretch before it ends";
        QTest::newRow("pulses beyond the lap")
            << QStringList{"--export", "OUT.pdf", "--pulses", "3000-3300"} << 2
            << "korlan: --pulses: stretch 1 [3000, 3300] leaves the lap, 0 to 3288 m";
        QTest::newRow("pulses not a plan")
            << QStringList{"--export", "OUT.csv", "--pulses", "fast"} << 2
            << "korlan: --pulses: stretch 1 'fast' is not START-END in whole metres, as in "
               "\"0-83,629-1440\"";
        QTest::newRow("unknown kind") << QStringList{"--export", "chart.jpg"} << 2
                                      << "korlan: --export chart.jpg: the name must end in .png, "
                                         ".svg, .pdf or .csv";
        QTest::newRow("unknown option")
            << QStringList{"--export", out, "--fast"} << 2 << "korlan: Unknown option 'fast'.";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        args.replaceInStrings(QStringLiteral("OUT"), file(QStringLiteral("refused.png")));
        const Run run = korlan(args);
        QCOMPARE(run.status, status);
        // The status and the whole message, trailing newline included, must match exactly, and no
        // refused.png may be left behind.
        QCOMPARE(run.err, message + QLatin1Char('\n'));
        QVERIFY(!QFile::exists(file(QStringLiteral("refused.png"))));
    }

    // A pulse plan's lap data is its lap: the strategy's own plan gives the strategy's bytes,
    // and a plan of three pulses the lap the model runs with it.
    void pulsePlanLapData() {
        // The pulse plan 0-83,629-1440 is set against --strategy 83,629,1440 on a first lap, and
        // the two CSV files must be the same bytes.
        const QString strategyCsv = file(QStringLiteral("strategy.csv"));
        const QString pulsesCsv = file(QStringLiteral("pulses.csv"));
        QCOMPARE(korlan({"--export", strategyCsv, "--force", "--strategy", "83,629,1440"}).status,
                 0);
        QCOMPARE(korlan({"--export", pulsesCsv, "--force", "--pulses", "0-83,629-1440"}).status, 0);
        QCOMPARE(ReadBytes(pulsesCsv), ReadBytes(strategyCsv));

        // Spaces around stretches are accepted. The expected lap is traced with the same three
        // stretches and firstLapBox 0, which matches --flying.
        const Run run = korlan({"--export", pulsesCsv, "--force", "--flying", "--pulses",
                                " 100-300, 900-1100,2000-2200"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        auto track = std::make_unique<korlan::ModGlobal>();
        QVERIFY(!korlan::LoadCircuit(DefaultCircuit.toStdString(), *track));
        const int lapLimit = korlan::SliderRangeFor(korlan::LapLength(*track)).value().maximum;
        const korlan::PulsePlan plan{{{100, 300}, {900, 1100}, {2000, 2200}}};
        QCOMPARE(ReadBytes(pulsesCsv), QByteArray::fromStdString(korlan::LapDataCsv(
                                           korlan::TraceLap(*track, plan, 0, lapLimit))));
    }

    // The driver sheet of a pulse plan lists every switch in driving order, numbered, and its
    // footer names the plan.
    void pulsePlanDriverSheet() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QSKIP("pdftotext (poppler-utils) is not installed: the sheet's text is not checked");
        }
        const QString out = file(QStringLiteral("pulses.pdf"));
        QCOMPARE(korlan({"--export", out, "--force", "--pulses",
                         "0-83,629-1440,2000-2100,2500-2600,2900-3000"})
                     .status,
                 0);
        const std::vector<Word> words = PdfWords(out);
        QStringList switches;
        // Scans triples of words "ON" or "OFF", then "at", then a number; i + 2 < size keeps the
        // third word in range.
        for (std::size_t i = 0; i + 2 < words.size(); ++i) {
            if (words[i + 1].text == QLatin1String("at") &&
                (words[i].text == QLatin1String("ON") || words[i].text == QLatin1String("OFF"))) {
                switches << words[i].text + QLatin1Char(' ') + words[i + 2].text;
            }
        }
        // The first stretch starts at 0, and the expected list opens with OFF 83, with no ON at 0.
        QCOMPARE(switches.join(QLatin1Char(',')),
                 QStringLiteral("OFF 83,ON 629,OFF 1440,ON 2000,OFF 2100,ON 2500,OFF 2600,ON "
                                "2900,OFF 3000"));
        // The footer must hold the plan as one word, exactly as it was passed to --pulses.
        QVERIFY(std::any_of(words.begin(), words.end(), [](const Word& w) {
            return w.text == QLatin1String("0-83,629-1440,2000-2100,2500-2600,2900-3000");
        }));
        // The table leaves the figures their room: the last figure's heading above the profile.
        const auto total = std::find_if(words.begin(), words.end(), [](const Word& w) {
            return w.text == QLatin1String("Kms");
        });
        const auto profile = std::find_if(words.begin(), words.end(), [](const Word& w) {
            return w.text == QLatin1String("Height");
        });
        // total + 1 is checked against end before it is dereferenced.
        QVERIFY(total != words.end() && total + 1 != words.end() && profile != words.end());
        const Word& value = *(total + 1); // in 20-point type
        QVERIFY2(value.yMin + 20 < profile->yMin,
                 qPrintable(QStringLiteral("%1 vs %2").arg(value.yMin).arg(profile->yMin)));
    }

    // --car drives the lap with that car; a bad car file is one line naming it and its field.
    void carFileDrivesTheLap() {
        const QString carFile = file(QStringLiteral("heavy.json"));
        QFile car(carFile);
        QVERIFY(car.open(QIODevice::WriteOnly));
        // A car file with a name, a mass of 120 and an engine power of 250, under the field names
        // the reader takes.
        car.write(R"({"name": "Heavy", "mass_kg": 120, "engine_power_w": 250})");
        car.close();
        const QString out = file(QStringLiteral("heavy.csv"));
        const Run run =
            korlan({"--export", out, "--force", "--strategy", "83,629,1440", "--car", carFile});
        QCOMPARE(run.status, 0);

        auto track = std::make_unique<korlan::ModGlobal>();
        QVERIFY(!korlan::LoadCircuit(DefaultCircuit.toStdString(), *track));
        const int lapLimit = korlan::SliderRangeFor(korlan::LapLength(*track)).value().maximum;
        // The expected lap reads the same file back through ReadCarFile, so the command is
        // compared against the library rather than against a fixed car.
        const korlan::Car heavy = korlan::ReadCarFile(carFile.toStdString()).value();
        const std::string expected = korlan::LapDataCsv(
            korlan::TraceLap(*track, Strategy::Metres(83, 629, 1440), 1, lapLimit, heavy));
        QCOMPARE(ReadBytes(out), QByteArray::fromStdString(expected));
        const std::string defaultCar = korlan::LapDataCsv(
            korlan::TraceLap(*track, Strategy::Metres(83, 629, 1440), 1, lapLimit));
        // The default car's lap must differ; otherwise the equality above would not show that
        // --car was used.
        QVERIFY(expected != defaultCar);

        QVERIFY(car.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The same path is rewritten with a negative mass only. The refusal must be a single line
        // with status 2, naming both the file and the field, and must leave no output.
        car.write(R"({"mass_kg": -80})");
        car.close();
        const QString refused = file(QStringLiteral("refused.csv"));
        const Run bad = korlan({"--export", refused, "--car", carFile});
        QCOMPARE(bad.status, 2);
        QCOMPARE(bad.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(bad.err.contains(carFile) && bad.err.contains(QStringLiteral("mass_kg")),
                 qPrintable(bad.err));
        QVERIFY(!QFile::exists(refused));
    }

    void badCircuitIsOneLineNamingIt() {
        const QString missing = file(QStringLiteral("missing.cir"));
        // The circuit is given after the output. A missing circuit file is a bad input and exits
        // 2.
        const Run run = korlan({"--export", file(QStringLiteral("x.png")), missing});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("korlan: ")) && run.err.contains(missing),
                 qPrintable(run.err));
    }

    void unwritableOutIsStatusOne() {
        // The folder above the output does not exist, so the write fails: status 1, one line,
        // naming the output path.
        const QString out = file(QStringLiteral("no-such-folder/chart.pdf"));
        const Run run = korlan({"--export", out});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.contains(out), qPrintable(run.err));
    }

    // An existing file is kept unless --force asks to replace it.
    void keepsAnExistingFileUnlessForced() {
        const QString out = file(QStringLiteral("kept.csv"));
        QFile existing(out);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("mine\n");
        existing.close();
        // Without --force the run exits 1 with exactly this message, and the file keeps its five
        // bytes.
        const Run refused = korlan({"--export", out});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err,
                 QStringLiteral("korlan: %1 exists already; add --force to replace it\n").arg(out));
        QCOMPARE(ReadBytes(out), QByteArray("mine\n"));
        QCOMPARE(korlan({"--export", out, "--force"}).status, 0);
        // With --force the file is replaced by lap data, whose first line begins with "step,".
        QVERIFY(ReadBytes(out).startsWith("step,"));
    }

    // Not even --force puts a plain file in the place of a pipe or a folder; a symbolic link is
    // written through and stays a link.
    void forceReplacesOnlyRegularFiles() {
        const QString pipe = file(QStringLiteral("pipe.csv"));
        // A named pipe with owner read and write. Even with --force the run exits 1, and the pipe
        // remains, still not a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const Run toPipe = korlan({"--export", pipe, "--force"});
        QCOMPARE(toPipe.status, 1);
        QVERIFY2(toPipe.err.contains(QStringLiteral("it is a named pipe, not a regular file")),
                 qPrintable(toPipe.err));
        QCOMPARE(toPipe.err.count(QLatin1Char('\n')), 1);
        QVERIFY(QFileInfo(pipe).isFile() == false && QFileInfo::exists(pipe));

        const QString folder = file(QStringLiteral("folder.png"));
        QVERIFY(QDir().mkpath(folder));
        // A folder named like a PNG makes the run exit 1 and is left as a folder.
        QCOMPARE(korlan({"--export", folder, "--force"}).status, 1);
        QVERIFY(QFileInfo(folder).isDir());

        const QString mine = file(QStringLiteral("mine.csv"));
        QFile existing(mine);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("mine\n");
        existing.close();
        const QString link = file(QStringLiteral("link.csv"));
        // The link's target is the relative name mine.csv, so it resolves inside folder_. After
        // the export the link is still a link and the lap data has landed in mine.csv.
        QVERIFY(QFile::link(QStringLiteral("mine.csv"), link));
        QCOMPARE(korlan({"--export", link, "--force"}).status, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(ReadBytes(mine).startsWith("step,"));
    }
};

QTEST_MAIN(ExportCommandTest)
#include "exportcommand_test.moc"
