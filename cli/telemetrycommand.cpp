/*
 * Compares a logged run with a circuit and, when --strategy is given, with a planned lap. The
 * options are parsed, circuit and car are loaded into one ModGlobal, and the strategy is parsed
 * and planned with its energy before the log is read, so a bad strategy fails without reading the
 * log. The log is then read and analysed against the same state and car, and written either as one
 * JSON object holding every lap, each compared with the one plan, or as one CSV row per logged
 * point.
 */
#include "argscan.h"
#include "commands.h"
#include "json.h"
#include "lapcommand.h"
#include "loganalysis.h"

#include "lapenergy.h"
#include "loggedenergy.h"
#include "loggedlaps.h"
#include "logmatch.h"
#include "modglobal.h"
#include "runlog.h"
#include "strategytext.h"

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan::cli {

namespace {

// csv false means JSON output; strategy stays text until the circuit's lap limit is known.
struct TelemetryArgs {
    std::string log;
    std::string circuit;
    std::optional<std::string> car;
    std::optional<std::string> strategy;
    bool flying = false;
    bool csv = false;
};

Expected<TelemetryArgs> ParseTelemetryArgs(const std::vector<std::string>& args) {
    TelemetryArgs parsed;
    // The positional files come back in order, the first taken as LOG and the second as CIRCUIT.
    const Expected<std::vector<std::string>> files = ScanCommandFiles(
        "telemetry", args,
        {FlagOption("--flying", parsed.flying),
         CarOption(parsed.car),
         {"--strategy", "D1,A2,D2",
          [&parsed](const std::string& text) -> std::optional<Error> {
              parsed.strategy = text;
              return std::nullopt;
          }},
         {"--format", "json or csv",
          [&parsed](const std::string& text) -> std::optional<Error> {
              // Exact, case-sensitive names; the last --format given wins.
              if (text != "json" && text != "csv") {
                  return Error{"telemetry: --format is json or csv, not '" + text + "'"};
              }
              parsed.csv = text == "csv";
              return std::nullopt;
          }}},
        {"LOG", "CIRCUIT"});
    if (!files) {
        return files.error();
    }
    if (files.value().size() < 2) {
        // With one file given the message names CIRCUIT as missing; with none, LOG.
        return Error{std::string("telemetry: no ") + (files.value().empty() ? "LOG" : "CIRCUIT") +
                     " file given (try --help)"};
    }
    parsed.log = files.value()[0];
    parsed.circuit = files.value()[1];
    return parsed;
}

// A figure for the output, to `decimals` places: times to the millisecond, distances to the
// centimetre, speeds to a hundredth of a km/h.
std::string Rounded(double value, int decimals) {
    // 12.34567 to 2 places: round(1234.567) is 1235, divided by 100 gives 12.35; 0 decimals rounds
    // to a whole number.
    const double scale = std::pow(10.0, decimals);
    return JsonNumber(std::round(value * scale) / scale);
}
std::string Kmh(double metresPerSecond) {
    // m/s to km/h, so 10 m/s is written as 36.
    return Rounded(metresPerSecond * 3.6, 2);
}
std::string Optional(const std::optional<double>& value, int decimals) {
    // An absent value is written as the JSON literal null.
    return value ? Rounded(*value, decimals) : "null";
}

// What a lap's engine did and burned, or how much more than the plan's, to the output's
// precision: times to the millisecond, distances to the centimetre, energies to the joule.
void WriteEnergy(std::ostream& out, const LapEnergy& energy) {
    // Starts with ", ", so it must follow another field inside an object already open.
    out << ", \"engine_on_s\": " << Rounded(energy.engineOnSeconds, 3)
        << ", \"engine_on_m\": " << Rounded(energy.engineOnMetres, 2)
        << ", \"engine_starts\": " << energy.engineStarts
        << ", \"wheel_energy_j\": " << Rounded(energy.wheelEnergyJ, 0)
        << ", \"fuel_burned\": " << Rounded(energy.fuelBurned, 6);
}

// Logged minus planned, field by field: a positive figure means the log used more than the plan;
// engineStarts can go below 0.
LapEnergy Difference(const LapEnergy& logged, const LapEnergy& plan) {
    LapEnergy more;
    more.engineOnSeconds = logged.engineOnSeconds - plan.engineOnSeconds;
    more.engineOnMetres = logged.engineOnMetres - plan.engineOnMetres;
    more.engineStarts = logged.engineStarts - plan.engineStarts;
    more.wheelEnergyJ = logged.wheelEnergyJ - plan.wheelEnergyJ;
    more.fuelBurned = logged.fuelBurned - plan.fuelBurned;
    return more;
}

// The plan's lap and what it burns, a lap on its own.
struct Plan {
    PlannedLap lap;
    LapEnergy energy;
};

void WriteLap(std::ostream& out, const LoggedLap& lap, const LapEnergy& energy, bool loggedEngine,
              const std::optional<Plan>& planned) {
    // The lap object is written by hand, so its braces are balanced by hand: the "}}" at the end
    // closes versus_plan and then the lap.
    out << "{\"lap\": " << lap.lap << ", \"complete\": " << (lap.complete ? "true" : "false")
        << ", \"start_time_s\": " << Rounded(lap.startTime, 3)
        << ", \"lap_time_s\": " << Rounded(lap.lapTime, 3)
        << ", \"average_speed_kmh\": " << Kmh(lap.averageSpeed)
        << ", \"min_speed_kmh\": " << Kmh(lap.minSpeed)
        << ", \"max_speed_kmh\": " << Kmh(lap.maxSpeed) << ", \"engine_on\": [";
    bool first = true;
    for (const auto& [from, to] : lap.engineOn) {
        out << (first ? "" : ", ") << '[' << Rounded(from, 2) << ", " << Rounded(to, 2) << ']';
        first = false;
    }
    out << "], \"engine_source\": " << (loggedEngine ? "\"logged\"" : "\"inferred\"")
        << ", \"motor_distance\": " << Rounded(lap.motorDistance, 2);
    WriteEnergy(out, energy);
    out << ", \"versus_plan\": ";
    // Without --strategy every lap's versus_plan is null.
    if (!planned) {
        out << "null}";
        return;
    }
    const PlannedLap& plan = planned->lap;
    const VersusPlan versus = CompareWithPlan(lap, plan);
    out << "{\"strategy\": " << StrategyArray(plan.strategy)
        << ", \"plan_lap_time_s\": " << Optional(plan.lapTime, 3)
        << ", \"lap_time_s\": " << Optional(versus.lapTime, 3)
        << ", \"motor_distance\": " << Rounded(versus.motorDistance, 2);
    // The same keys as the lap's own energy, but inside versus_plan they hold logged minus
    // planned.
    WriteEnergy(out, Difference(energy, planned->energy));
    out << ", \"deactivation1_m\": " << Optional(versus.deactivation1, 2)
        << ", \"activation2_m\": " << Optional(versus.activation2, 2)
        << ", \"deactivation2_m\": " << Optional(versus.deactivation2, 2) << "}}";
}

void WriteJson(std::ostream& out, const TelemetryArgs& options, const RunLog& log,
               const AnalysedLog& analysed, const Car& car, const std::optional<Plan>& plan) {
    const LogMatch& match = analysed.match;
    const LoggedRun& run = analysed.run;
    JsonObject json(out);
    json.key("log") << JsonString(options.log);
    json.key("format") << JsonString(FormatName(log.format));
    json.key("samples") << log.samples.size();
    json.key("match") << "{\"rms_m\": " << Optional(match.rmsMetres, 2)
                      << ", \"rotation_deg\": " << Optional(match.rotationDegrees, 2) << '}';
    std::ostream& laps = json.key("laps");
    // The laps array is written by hand into the stream the "laps" key hands back.
    laps << '[';
    for (std::size_t i = 0; i < run.laps.size(); ++i) {
        laps << (i > 0 ? ", " : "");
        // Each lap's energy is worked out from the analysed points by its index in run.laps.
        WriteLap(laps, run.laps[i], LoggedLapEnergy(analysed.points, run, i, car), run.loggedEngine,
                 plan);
    }
    laps << ']';
}

void WriteCsv(std::ostream& out, const std::vector<LoggedPoint>& points, const LoggedRun& run,
              const std::optional<Plan>& plan) {
    // Six columns; with no plan the last one stays empty but the comma before it is still written,
    // so every row keeps six.
    out << "lap,time_s,distance_m,speed_kmh,engine_on,plan_speed_kmh\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        // lapOf, lapDistance, speed and engineOn are indexed by point, so each must hold at least
        // as many entries as points.
        out << run.lapOf[i] << ',' << Rounded(points[i].time, 3) << ','
            << Rounded(run.lapDistance[i], 2) << ',' << Kmh(run.speed[i]) << ','
            << (run.engineOn[i] ? 1 : 0) << ',';
        if (plan) {
            out << Kmh(plan->lap.SpeedAt(run.lapDistance[i]));
        }
        out << '\n';
    }
}

} // namespace

int RunTelemetryCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<TelemetryArgs> parsed = ParseTelemetryArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const TelemetryArgs& options = *parsed;
    const auto state = std::make_unique<ModGlobal>();
    const Expected<LapAndCar> loaded = LoadLapAndCar(options.circuit, options.car, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    std::optional<Plan> plan;
    if (options.strategy) {
        const Expected<Strategy> strategy =
            ParseStrategy(*options.strategy, loaded.value().lapLimit);
        if (!strategy) {
            return Fail(streams, "telemetry: --strategy: " + strategy.error().message);
        }
        // The default plans a first lap; --flying plans a lap that starts at speed.
        const int firstLapBox = options.flying ? 0 : 1;
        const int lapLimit = loaded.value().lapLimit;
        const Car& car = loaded.value().car;
        // Planned on the same state the log is analysed with later.
        plan = Plan{PlanLap(*state, *strategy, firstLapBox, lapLimit, car),
                    LapEnergyOf(*state, *strategy, firstLapBox, lapLimit, car)};
    }
    const Expected<RunLog> log = ReadRunLogFile(options.log);
    if (!log) {
        return Fail(streams, log.error().message);
    }
    const Expected<AnalysedLog> analysed = AnalyseLog(*log, *state, loaded.value().car);
    if (!analysed) {
        // Read errors pass through as they are; analysis errors get the log file's name in front.
        return Fail(streams, "log file \"" + options.log + "\": " + analysed.error().message);
    }
    const AnalysedLog& result = *analysed;
    if (options.csv) {
        WriteCsv(streams.out, result.points, result.run, plan);
    } else {
        WriteJson(streams.out, options, *log, result, loaded.value().car, plan);
    }
    return ExitOk;
}

} // namespace korlan::cli
