/*
 * Entry logic of the korlan-lap tool: RunKorlanLap hands the argument list to RunCommand, which
 * answers --help, -h and --version itself, shows a command's own help when asked, and otherwise
 * passes everything after the command name to that command's Run function with the same streams.
 * Failures go through Fail, which writes one prefixed line to the error stream and gives the usage
 * status, or through FailToWrite, which writes the same line but gives the cannot-write status.
 * Once the command has returned, RunKorlanLap flushes the output stream, so a write that never
 * completed still ends the run as a failure.
 */
#include "commandhelp.h"
#include "commands.h"

#include "nearestword.h"
#include "usertext.h"

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace korlan::cli {

namespace {

// The general help text, written as it stands for --help or -h; each command's own help text comes
// from CommandHelp instead.
constexpr const char* Usage = R"(usage: korlan-lap COMMAND [FILE] [options]

Headless lap tools on a circuit file (100 points: x, y, height in tenths of a metre).

commands:
  circuit [FILE]                        the point table and the derived track tables
                                        (of the default circuit when no FILE given)
  simulate FILE [--flying] [--format json|csv|summary] [D1,A2,D2 ...]
                                        one lap per strategy (from stdin when none given):
                                        json one object a lap with the speed tables,
                                        summary the same without point_speed and
                                        step_speed, csv one row a step led by the run
  optimise FILE [--flying] [--min-average KMH] [--min-speed KMH] [--progress]
           [--pulses K|auto [--bound SECONDS]]
                                        the strategy with the least engine-on distance
                                        whose lap reaches the lap end at that average
                                        (default 25 km/h) and, once at that speed
                                        (default 15 km/h; 0 = no such rule), never drops
                                        below it (exit 1 when no strategy does; also
                                        spelt optimize); --progress writes progress lines
                                        to stderr; Ctrl+C stops the search with the
                                        best found so far, not proven (exit 3); --pulses K
                                        finds a pulse plan of up to K stretches instead,
                                        --bound giving SECONDS more for a lower bound
  front FILE [--flying] [--min-speed KMH]
                                        the least engine-on distance for each lap time:
                                        every lap that no other beats in both (minimum
                                        speed as in optimise; exit 1 when no lap finishes)
  race FILE [--laps N] [--min-average KMH] [--min-speed KMH] [--pulses K|auto]
                                        the first-lap and flying-lap strategies that drive
                                        N laps (default 6) within the time the minimum
                                        average allows (default 25 km/h) on the least
                                        engine-on distance (exit 1 when none can);
                                        --pulses K plans pulse plans of up to K stretches
                                        instead, Ctrl+C then giving the best so far (exit 3)
  import TRACK -o OUT.CIR [--reverse] [--start-at METRES] [--smooth METRES] [--force]
                                        a circuit file from a GeoJSON, GPX or CSV track,
                                        taken as a closed loop; heights averaged over
                                        --smooth metres (100 by default, 0 = none);
                                        OUT is never replaced without --force
  telemetry LOG CIRCUIT [--strategy D1,A2,D2] [--flying] [--format json|csv]
                                        a logged run (GPX or CSV) laid on the circuit and
                                        cut into laps: lap times, speeds, engine-on
                                        stretches and, with --strategy, the differences
                                        to the plan
  calibrate LOG... [--circuit CIRCUIT] [-o OUT.json] [--force]
                                        the rolling resistance and air drag that coast-down
                                        logs give, with 95 % intervals; -o writes the car
                                        (--car, else the default car) with them as a car
                                        file, never over OUT without --force

options:
  --car FILE   drive the car of a car file (JSON) instead of the default car; every
               lap command takes it
  --help       show this text; COMMAND --help shows that command's
  --version    show the version
)";

} // namespace

// Gives ExitUsage so that a caller can end a command with one "return Fail(...)"; the message
// passes through OneLine before it is written.
int Fail(Streams streams, const std::string& message) {
    streams.err << "korlan-lap: " << OneLine(message) << '\n';
    return ExitUsage;
}

// Reuses Fail for the message, discards its usage status and gives ExitCannotWrite in its place.
int FailToWrite(Streams streams, const std::string& message) {
    Fail(streams, message);
    return ExitCannotWrite;
}

namespace {

// Command names match exactly, so a name in the wrong case falls through to the suggestion at the
// end; args must hold the command name first, and rest is a copy of everything after it.
int RunCommand(const std::vector<std::string>& args, Streams streams) {
    if (args.empty()) {
        return Fail(streams, "no command given (try --help)");
    }
    const std::string& command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        streams.out << Usage;
        return ExitOk;
    }
    if (command == "--version") {
        streams.out << "korlan-lap " KORLAN_VERSION "\n";
        return ExitOk;
    }
    // A command's own help is checked before dispatch, and only for names CommandHelp knows and
    // when AsksForHelp finds a request among the remaining arguments; otherwise the command runs
    // with those same arguments.
    if (const std::optional<std::string> help = CommandHelp(command); help && AsksForHelp(rest)) {
        streams.out << *help;
        return ExitOk;
    }
    if (command == "circuit") {
        return RunCircuitCommand(rest, streams);
    }
    if (command == "simulate") {
        return RunSimulateCommand(rest, streams);
    }
    // Both spellings run the same command; only the first is offered in the suggestion list below.
    if (command == "optimise" || command == "optimize") {
        return RunOptimiseCommand(rest, streams);
    }
    if (command == "front") {
        return RunFrontCommand(rest, streams);
    }
    if (command == "race") {
        return RunRaceCommand(rest, streams);
    }
    if (command == "import") {
        return RunImportCommand(rest, streams);
    }
    if (command == "telemetry") {
        return RunTelemetryCommand(rest, streams);
    }
    if (command == "calibrate") {
        return RunCalibrateCommand(rest, streams);
    }
    // The names offered for a mistyped command, the two top-level options included. Example:
    // "simulat" is one edit from "simulate", and 2 × 1 < 8, so the message ends by asking whether
    // "simulate" was meant.
    constexpr std::array<std::string_view, 10> Known{
        "circuit", "simulate",  "optimise",  "front",  "race",
        "import",  "telemetry", "calibrate", "--help", "--version"};
    // When no name is within NearestWord's bound, the message carries only the unknown name and
    // the --help hint.
    const auto nearest = NearestWord(command, Known);
    return Fail(streams, "unknown command " + QuotedText(command) +
                             (nearest ? "; did you mean " + QuotedText(*nearest) + "?" : "") +
                             " (try --help)");
}

} // namespace

// The command's own status, unless the output cannot be flushed afterwards.
int RunKorlanLap(const std::vector<std::string>& args, Streams streams) {
    const int status = RunCommand(args, streams);
    // Output that never arrived (a full disk, a closed descriptor) is a failure, not a result.
    if (status != ExitUsage && !streams.out.flush()) {
        // The flush is skipped after a usage failure, which has already written its own message,
        // so a run reports at most one failure here.
        return Fail(streams, "cannot write the output");
    }
    return status;
}

} // namespace korlan::cli
