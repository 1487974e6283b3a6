#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korlan::cli {

// Exit statuses of korlan-lap.
inline constexpr int ExitOk = 0;
inline constexpr int ExitNothingFeasible = 1;
// OUT was not written: it exists and --force was not given, it is not a regular file, or the
// system refused; the same status as `korlan --export` gives.
inline constexpr int ExitCannotWrite = 1;
inline constexpr int ExitUsage = 2;
inline constexpr int ExitInterrupted = 3; // a search stopped by Ctrl+C: its answer is not proven

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Each command gets the arguments after its own name.
int RunCircuitCommand(const std::vector<std::string>& args, Streams streams);
int RunSimulateCommand(const std::vector<std::string>& args, Streams streams);
int RunOptimiseCommand(const std::vector<std::string>& args, Streams streams);
int RunFrontCommand(const std::vector<std::string>& args, Streams streams);
int RunRaceCommand(const std::vector<std::string>& args, Streams streams);
int RunImportCommand(const std::vector<std::string>& args, Streams streams);
int RunTelemetryCommand(const std::vector<std::string>& args, Streams streams);
int RunCalibrateCommand(const std::vector<std::string>& args, Streams streams);

// The whole tool: args excludes the program name.
int RunKorlanLap(const std::vector<std::string>& args, Streams streams);

// Writes "korlan-lap: <message>" as one line on the error stream and returns ExitUsage.
int Fail(Streams streams, const std::string& message);
// The same line, for an output file that was not written: returns ExitCannotWrite.
int FailToWrite(Streams streams, const std::string& message);

} // namespace korlan::cli
