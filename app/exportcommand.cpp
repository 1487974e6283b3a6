/*
 * Runs korlan's export without a window: AsksForExport spots --export in the raw arguments before
 * Qt starts, ExportRequestOf copies the parsed options into an ExportRequest, and RunExport checks
 * them. RunExport then reads the plan, car, circuit, strategy and logged run in that order and
 * writes one file chosen by OUT's extension. The driver sheet and lap data come from a fresh
 * PresentLap, while the chart is drawn by a hidden FrmMain with its own ModGlobal. Each refusal or
 * failure is one line through Say, returning ExportRefused (2) or ExportNotWritten (1).
 */
#include "exportcommand.h"

#include "carfile.h"
#include "filenametext.h"
#include "frmmain.h"
#include "lapexports.h"
#include "loggedlaps.h"
#include "loggedrunview.h"
#include "modglobal.h"
#include "plancircuit.h"
#include "planfile.h"
#include "presentlap.h"
#include "pulseplantext.h"
#include "strategytext.h"
#include "tracktables.h"
#include "windowexports.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>

namespace korlan {

namespace {

// These must equal the long names the command line's option rows register, since isSet and value
// look options up by them.
const QString ExportOption = QStringLiteral("export");
const QString StrategyOption = QStringLiteral("strategy");
const QString PulsesOption = QStringLiteral("pulses");
const QString FlyingOption = QStringLiteral("flying");
const QString ForceOption = QStringLiteral("force");
const QString CarOption = QStringLiteral("car");
const QString LogOption = QStringLiteral("log");
const QString LapOption = QStringLiteral("lap");

// Newlines and carriage returns become the visible escapes \n and \r, so a file named "a",
// newline, "b.png" still gives one line; the status comes back unchanged, so callers write return
// Say(...).
int Say(int status, const QString& message) {
    // One line, whatever the message quotes; a file's name as its bytes were given.
    QString line = message;
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    const QByteArray bytes = "korlan: " + toolkit::FileNameBytes(line) + '\n';
    // Nothing is left to tell a failure to when standard error itself fails.
    (void)std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    (void)std::fflush(stderr);
    return status;
}

enum class ExportKind { Png, Svg, Pdf, Csv };

// Only the text after the last dot counts and case is ignored: "Lap.CSV" gives Csv, while
// "lap.csv.bak" and "chart" give none.
std::optional<ExportKind> KindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return ExportKind::Png;
    }
    if (suffix == QLatin1String("svg")) {
        return ExportKind::Svg;
    }
    if (suffix == QLatin1String("pdf")) {
        return ExportKind::Pdf;
    }
    if (suffix == QLatin1String("csv")) {
        return ExportKind::Csv;
    }
    return std::nullopt;
}

// Each path of the request reaches std::filesystem through this conversion.
std::filesystem::path LocalPath(const QString& path) {
    return {toolkit::FileNameBytes(path).toStdString()};
}

// The chart needs the window's drawing: a window that is never shown, set to the lap.
std::optional<QString> ExportChartOf(const std::filesystem::path& defaultCircuit,
                                     const std::filesystem::path& circuit, const Car& car,
                                     const Strategy& strategy, bool firstLap, const QString& out,
                                     int scale, const QString& log,
                                     const std::optional<LoggedRunView>& logged) {
    // A state of its own for the hidden window, in place of the program-wide modGlobal that main
    // gives the shown window.
    const auto state = std::make_unique<ModGlobal>();
    FrmMain frmMain(*state, defaultCircuit, circuit, FrmMain::Start::Headless);
    frmMain.setCar(car);
    frmMain.load();
    if (const auto& problem = frmMain.startupError()) {
        return QString::fromStdString(problem->message);
    }
    frmMain.ShowLap(strategy, firstLap);
    if (logged) {
        // The window loads the log itself, at the lap number RunExport chose, so the chart shows
        // the same lap as the other exports; on failure it is unloaded before returning.
        if (std::optional<QString> problem = frmMain.loadLoggedRun(log, logged->lap().lap)) {
            frmMain.unload();
            return problem;
        }
    }
    std::optional<QString> failure =
        scale == 0 ? ExportChartSvg(frmMain, out) : ExportChart(frmMain, out, scale);
    frmMain.unload();
    return failure;
}

} // namespace

// Scans the raw bytes, program name skipped, because Qt has parsed nothing yet; "--" ends the scan
// since what follows is positional, and both "--export OUT" and "--export=OUT" (9 being the length
// of "--export=") count.
bool AsksForExport(int argc, char** argv) {
    for (const char* arg : std::span<char*>(argv, static_cast<std::size_t>(argc)).subspan(1)) {
        if (std::strcmp(arg, "--") == 0) {
            return false;
        }
        if (std::strcmp(arg, "--export") == 0 || std::strncmp(arg, "--export=", 9) == 0) {
            return true;
        }
    }
    return false;
}

// strategy, pulses and lap stay none unless given, so an empty value differs from an absent one;
// car and log are plain strings where empty means none. Only the first positional argument is
// taken, as ParseCommandLine refuses more.
std::optional<ExportRequest> ExportRequestOf(const QCommandLineParser& parser,
                                             const QStringList& circuits) {
    if (!parser.isSet(ExportOption)) {
        return std::nullopt;
    }
    ExportRequest request;
    request.out = parser.value(ExportOption);
    if (parser.isSet(StrategyOption)) {
        request.strategy = parser.value(StrategyOption);
    }
    if (parser.isSet(PulsesOption)) {
        request.pulses = parser.value(PulsesOption);
    }
    request.flying = parser.isSet(FlyingOption);
    request.force = parser.isSet(ForceOption);
    request.car = parser.value(CarOption);
    request.log = parser.value(LogOption);
    if (parser.isSet(LapOption)) {
        request.lap = parser.value(LapOption);
    }
    request.circuit = circuits.value(0);
    return request;
}

int RunExport(const ExportRequest& request, const std::filesystem::path& defaultCircuit) {
    const std::optional<ExportKind> kind = KindOf(request.out);
    // The checks that read no file come first: the name, its extension, the option clashes, then
    // an existing OUT.
    if (request.out.isEmpty()) {
        return Say(ExportRefused, QStringLiteral("--export needs a file name"));
    }
    if (!kind) {
        return Say(ExportRefused,
                   QStringLiteral("--export %1: the name must end in .png, .svg, .pdf or .csv")
                       .arg(request.out));
    }
    if (request.pulses && request.strategy) {
        return Say(ExportRefused,
                   QStringLiteral("--pulses and --strategy cannot go together: the pulse plan "
                                  "takes the place of the strategy"));
    }
    if (request.pulses && !request.log.isEmpty()) {
        return Say(ExportRefused,
                   QStringLiteral("--pulses and --log cannot go together: a logged run is set "
                                  "against the three-point strategy"));
    }
    if (request.pulses && (*kind == ExportKind::Png || *kind == ExportKind::Svg)) {
        return Say(ExportRefused,
                   QStringLiteral("--pulses: the chart shows the three-point strategy only; "
                                  "export the driver sheet (.pdf) or the lap data (.csv)"));
    }
    std::error_code unseen;
    // With an error_code, a path whose existence cannot be checked counts as absent instead of
    // throwing.
    if (!request.force && std::filesystem::exists(LocalPath(request.out), unseen)) {
        return Say(ExportNotWritten,
                   QStringLiteral("%1 exists already; add --force to replace it").arg(request.out));
    }

    std::optional<Plan> plan;
    std::optional<PlanCircuitFile> planCircuit;
    // An unreadable plan is refused (2), but a plan whose circuit cannot be made into a file is
    // reported as not written (1).
    if (IsPlanFilePath(request.circuit.toStdString())) {
        const Expected<Plan> read = ReadPlanFile(LocalPath(request.circuit).string());
        if (!read) {
            return Say(ExportRefused, QString::fromStdString(read.error().message));
        }
        plan = *read;
        QString problem;
        planCircuit =
            PlanCircuitFile::Make(plan->circuitName, plan->circuitText, defaultCircuit, problem);
        if (!planCircuit) {
            return Say(ExportNotWritten, problem);
        }
    }

    Car car = plan ? plan->car : Car{};
    if (!request.car.isEmpty()) {
        const Expected<Car> read = ReadCarFile(LocalPath(request.car).string());
        if (!read) {
            return Say(ExportRefused, QString::fromStdString(read.error().message));
        }
        car = *read;
    }
    // The plan's circuit file comes first, then the default circuit when none was named, then the
    // named file.
    const std::filesystem::path circuit = planCircuit                 ? planCircuit->path()
                                          : request.circuit.isEmpty() ? defaultCircuit
                                                                      : LocalPath(request.circuit);
    const auto track = std::make_unique<ModGlobal>();
    if (std::optional<Error> problem = LoadCircuit(circuit, *track)) {
        return Say(ExportRefused, QString::fromStdString(problem->message));
    }
    const int lapLimit = LapLimitOf(*track);
    // --strategy wins, then the plan's three points joined, so 1000, 1500 and 2500 give
    // "1000,1500,2500", then "0,0,0"; with --pulses no --strategy can be set, so this parse runs
    // on the plan's or the zero strategy.
    const std::string strategyText = request.strategy ? request.strategy->toStdString()
                                     : plan ? std::to_string(plan->strategy.deactivation1) + "," +
                                                  std::to_string(plan->strategy.activation2) + "," +
                                                  std::to_string(plan->strategy.deactivation2)
                                            : std::string("0,0,0");
    const Expected<Strategy> strategy =
        ParseStrategy(strategyText, static_cast<std::int16_t>(lapLimit));
    if (!strategy) {
        return Say(
            ExportRefused,
            QStringLiteral("--strategy: %1").arg(QString::fromStdString(strategy.error().message)));
    }
    // A plan that is not a first lap makes the export flying, and --flying cannot turn it back;
    // firstLapBox is then 0, otherwise 1.
    const bool flying = request.flying || (plan && !plan->firstLap);
    const int firstLapBox = flying ? 0 : 1;
    if (request.pulses) {
        const Expected<PulsePlan> pulses = ParsePulsePlan(request.pulses->toStdString(), lapLimit);
        if (!pulses) {
            return Say(
                ExportRefused,
                QStringLiteral("--pulses: %1").arg(QString::fromStdString(pulses.error().message)));
        }
        const PresentLap lap = FreshLap(*track, circuit, car, *pulses, firstLapBox);
        // The chart kinds were refused above, so a pulse plan writes only the driver sheet or the
        // lap data.
        const std::optional<QString> failure = *kind == ExportKind::Pdf
                                                   ? ExportDriverSheet(lap, request.out)
                                                   : ExportLapData(lap, request.out);
        return failure ? Say(ExportNotWritten, *failure) : ExportDone;
    }

    std::optional<LoggedRunView> logged;
    if (request.lap && request.log.isEmpty()) {
        return Say(ExportRefused, QStringLiteral("--lap goes with --log LOG"));
    }
    if (!request.log.isEmpty()) {
        // The logged run is set against the planned lap of this strategy, circuit and car.
        const Expected<LoggedRunView> read =
            OpenLoggedRun(LocalPath(request.log), *track, car,
                          PlanLap(*track, *strategy, firstLapBox, lapLimit, car));
        if (!read) {
            return Say(ExportRefused, QString::fromStdString(read.error().message));
        }
        logged = *read;
        if (request.lap) {
            bool number = false;
            // toInt needs the whole text to be a number: "3" is lap 3, while "3a" or "" is
            // refused.
            const int lap = request.lap->toInt(&number);
            if (!number) {
                return Say(ExportRefused,
                           QStringLiteral("--lap: '%1' is not a lap number").arg(*request.lap));
            }
            // The lap number becomes an index into the run, which shownLap keeps; without --lap
            // shownLap stays as OpenLoggedRun left it.
            const Expected<std::size_t> index = LapNumbered(logged->log.run, lap);
            if (!index) {
                return Say(ExportRefused,
                           QStringLiteral("--lap %1: %2 (log file \"%3\")")
                               .arg(lap)
                               .arg(QString::fromStdString(index.error().message), request.log));
            }
            logged->shownLap = *index;
        }
    }
    // Builds a fresh lap on each call, and only the sheet and lap-data cases call it; the logged
    // view is copied into a shared pointer the lap holds.
    const auto presentLap = [&] {
        PresentLap lap = FreshLap(*track, circuit, car, *strategy, firstLapBox);
        if (logged) {
            lap.loggedRun = std::make_shared<const LoggedRunView>(*logged);
        }
        return lap;
    };

    std::optional<QString> failure;
    switch (*kind) {
    case ExportKind::Png:
        // The chart takes the inputs rather than a PresentLap and simulates in the hidden window,
        // at scale 1 for PNG and 0 for SVG.
        failure = ExportChartOf(defaultCircuit, circuit, car, *strategy, !flying, request.out, 1,
                                request.log, logged);
        break;
    case ExportKind::Svg:
        failure = ExportChartOf(defaultCircuit, circuit, car, *strategy, !flying, request.out, 0,
                                request.log, logged);
        break;
    case ExportKind::Pdf:
        failure = ExportDriverSheet(presentLap(), request.out);
        break;
    case ExportKind::Csv:
        failure = ExportLapData(presentLap(), request.out);
        break;
    }
    if (failure) {
        return Say(ExportNotWritten, *failure);
    }
    return ExportDone;
}

} // namespace korlan
