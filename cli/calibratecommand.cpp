/*
 * Runs the calibrate command. It parses the log files and options, then refuses an output path
 * that cannot be used before any work starts. It loads the base car and, when given, the circuit.
 * It reads each log, refusing a log whose samples repeat an earlier log's, collects the coast-down
 * runs of all logs and drops runs that repeat exactly. It then fits the car model, optionally
 * writes the calibrated car file, and prints the fit as a JSON object. The car file is written
 * before the report, so a failed write never leaves a report on the output.
 */
#include "argscan.h"
#include "coastruns.h"
#include "commands.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"

#include "carfile.h"
#include "coastfit.h"
#include "modglobal.h"
#include "regularfile.h"
#include "runlog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace korlan::cli {

namespace {

// As many logs as a command line sensibly holds.
constexpr std::size_t MostLogs = 1000;

// Everything the command line gave: the logs in order, and the optional circuit, base car and
// output path.
struct CalibrateArgs {
    std::vector<std::string> logs;
    std::optional<std::string> circuit;
    std::optional<std::string> car;
    std::optional<std::string> output;
    bool force = false;
};

// Because there is one "LOG" name for each argument (at least one), ScanCommandFiles never refuses
// an extra file, and every limit is left to the checks below.
Expected<CalibrateArgs> ParseCalibrateArgs(const std::vector<std::string>& args) {
    CalibrateArgs parsed;
    // Builds a take callback that stores the text in an optional of parsed; parsed lives until the
    // end of this function, longer than the scan.
    const auto file = [](std::optional<std::string>& into) {
        return [&into](const std::string& text) -> std::optional<Error> {
            into = text;
            return std::nullopt;
        };
    };
    // Every argument may be a log: the count is checked below, with the limit said.
    const Expected<std::vector<std::string>> files =
        ScanCommandFiles("calibrate", args,
                         {CarOption(parsed.car),
                          FlagOption("--force", parsed.force),
                          {"--circuit", "a circuit FILE", file(parsed.circuit)},
                          {"-o", "the car file to write", file(parsed.output)},
                          {"--output", "the car file to write", file(parsed.output)}},
                         std::vector<std::string>(std::max<std::size_t>(args.size(), 1), "LOG"));
    if (!files) {
        return files.error();
    }
    if (files.value().empty()) {
        return Error{"calibrate: no LOG file given (try --help)"};
    }
    // 1001 logs give "calibrate: 1001 LOG files given; at most 1000 are read".
    if (files.value().size() > MostLogs) {
        return Error{"calibrate: " + std::to_string(files.value().size()) +
                     " LOG files given; at most " + std::to_string(MostLogs) + " are read"};
    }
    // "-o" followed by an empty argument passes the scan as a value, so it is refused here.
    if (parsed.output && parsed.output->empty()) {
        return Error{"calibrate: -o needs the car file to write"};
    }
    parsed.logs = *files;
    return parsed;
}

// An existing OUT without --force, one that is no regular file, or a log or the circuit itself,
// is refused before any work (BASE may be replaced by its calibrated self).
std::optional<Error> CheckOutput(const CalibrateArgs& args) {
    // Called only when args.output is set.
    const std::string& output = *args.output;
    struct stat seen {};
    // When stat fails, the path is taken as not existing yet, and any later problem is left for
    // WriteCarFile to report.
    if (::stat(output.c_str(), &seen) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> inputs = args.logs;
    if (args.circuit) {
        inputs.push_back(*args.circuit);
    }
    // The base car is not among the inputs, which is why --force may replace BASE but never a log
    // or the circuit.
    for (const std::string& input : inputs) {
        std::error_code code;
        // The error_code overload does not throw; when either path cannot be checked, it is
        // treated as a different file.
        if (std::filesystem::equivalent(output, input, code)) {
            std::string message = "calibrate: the car file \"" + output;
            message += "\" is the input \"" + input + "\"";
            return Error{message};
        }
    }
    // This is checked after the input comparison, so writing over a log gets that message even
    // with --force.
    if (const auto reason = NotRegularReason(seen.st_mode)) {
        return Error{"calibrate: cannot write \"" + output + "\": " + *reason};
    }
    if (!args.force) {
        return Error{"calibrate: \"" + output + "\" already exists; add --force to replace it"};
    }
    return std::nullopt;
}

void WriteValue(std::ostream& out, const FittedValue& fitted) {
    JsonObject json(out, JsonObject::Ends::Value);
    json.key("value") << JsonNumber(fitted.value);
    json.key("ci95") << '[' << JsonNumber(fitted.low) << ", " << JsonNumber(fitted.high) << ']';
}

// Scales a present value, so 2.0 m/s times 3.6 prints 7.2; an absent value prints null.
std::string Optional(const std::optional<double>& value, double scale) {
    return value ? JsonNumber(*value * scale) : "null";
}

// A line on the error stream that does not stop the command.
void Warn(Streams streams, const std::string& message) {
    streams.err << "korlan-lap: calibrate: warning: " << message << '\n';
}

} // namespace

int RunCalibrateCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<CalibrateArgs> parsed = ParseCalibrateArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const CalibrateArgs& options = *parsed;
    // The output is checked before the car, circuit or logs are read, so a refused path costs no
    // work.
    if (options.output) {
        if (auto problem = CheckOutput(options)) {
            return FailToWrite(streams, problem->message);
        }
    }
    const Expected<Car> base = LoadCar(options.car);
    if (!base) {
        return Fail(streams, base.error().message);
    }
    // The state is filled only when a circuit is given; otherwise CoastRunsOf receives nullptr.
    const auto state = std::make_unique<ModGlobal>();
    if (options.circuit) {
        const Expected<std::int16_t> lap = LoadLap(*options.circuit, *state);
        if (!lap) {
            return Fail(streams, lap.error().message);
        }
    }
    std::vector<CoastRun> runs;
    bool moves = false;
    std::vector<RunLog> logs;
    for (std::size_t i = 0; i < options.logs.size(); ++i) {
        const std::string& file = options.logs[i];
        // With a circuit, each log must have positions to lay on it; without one, speeds alone are
        // enough.
        const Expected<RunLog> log =
            ReadRunLogFile(file, options.circuit ? LogPlaces::Needed : LogPlaces::SpeedsEnough);
        if (!log) {
            return Fail(streams, log.error().message);
        }
        // One run counted twice would narrow the intervals as if it were two.
        const auto same = std::find_if(logs.begin(), logs.end(), [&log](const RunLog& earlier) {
            return earlier.samples == log.value().samples;
        });
        if (same != logs.end()) {
            std::string message = "calibrate: log file \"" + file;
            message += "\" holds the same samples as \"";
            message += options.logs[static_cast<std::size_t>(same - logs.begin())];
            message += "\"; give each log once";
            return Fail(streams, message);
        }
        const Expected<LogRuns> found = CoastRunsOf(*log, options.circuit ? state.get() : nullptr);
        if (!found) {
            return Fail(streams, "log file \"" + file + "\": " + found.error().message);
        }
        // Runs from all logs are pooled into one fit, and moves records whether any log moved at
        // all.
        runs.insert(runs.end(), found.value().runs.begin(), found.value().runs.end());
        moves = moves || found.value().moves;
        logs.push_back(*log);
    }
    // The logs read well but give no answer: status 1, as a search that finds none.
    const auto noAnswer = [&streams](const std::string& message) {
        Fail(streams, "calibrate: " + message);
        return ExitNothingFeasible;
    };
    if (const std::optional<std::string> none = NoCoastDown(runs, options.logs.size(), moves)) {
        return noAnswer(*none);
    }
    // Repeated runs are dropped before the fit, so a run counts once: 2 copies print "2 runs
    // repeat another run exactly and count once".
    if (const std::size_t copies = DropCopiedRuns(runs); copies > 0) {
        Warn(streams, std::to_string(copies) +
                          (copies == 1 ? " run repeats another run exactly and counts once"
                                       : " runs repeat another run exactly and count once"));
    }
    const Expected<CoastFit> fit = FitCoastDown(runs, *base);
    if (!fit) {
        return noAnswer(fit.error().message);
    }
    // The residual is scaled by 3.6 and rounded to hundredths: 0.12345 times 360 is 44.442, which
    // rounds to 44, printed as 0.44. The command goes on after this warning.
    if (const std::optional<double> lasting = fit.value().systematicSpeed;
        lasting && *lasting > SystematicSpeed) {
        streams.err << "calibrate: warning: the runs leave a residual of "
                    << JsonNumber(std::round(*lasting * 360.0) / 100.0)
                    << " km/h that lasts: they do not follow the car model closely, and the "
                       "intervals are wider for it\n";
    }
    if (options.output) {
        // force is passed on again, so the write itself may replace an existing file that
        // CheckOutput allowed.
        if (auto problem =
                WriteCarFile(*options.output, CalibratedCar(*base, *fit), options.force)) {
            return FailToWrite(streams, problem->message);
        }
    }
    // Keys are written in a fixed order, and engine_power_w is null when the fit found no engine
    // power.
    JsonObject json(streams.out);
    json.key("runs") << fit.value().runs;
    json.key("samples") << fit.value().samples;
    WriteValue(json.key("rolling_resistance_n"), fit.value().rollingResistance);
    WriteValue(json.key("air_drag_n_per_m2_s2"), fit.value().airDrag);
    if (fit.value().enginePower) {
        WriteValue(json.key("engine_power_w"), *fit.value().enginePower);
    } else {
        json.key("engine_power_w") << "null";
    }
    json.key("rms_speed_kmh") << Optional(fit.value().rmsSpeed, 3.6);
    json.key("rms_position_m") << Optional(fit.value().rmsPosition, 1.0);
    // output is null when no -o was given.
    json.key("output") << (options.output ? JsonString(*options.output) : "null");
    return ExitOk;
}

} // namespace korlan::cli
