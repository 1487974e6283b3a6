#include "commands.h"

#include <istream>
#include <ostream>

namespace korlan::cli {

namespace {

constexpr const char* Usage = R"(usage: korlan-lap COMMAND FILE [options]

Headless lap tools on a circuit file (100 points: x, y, height in tenths of a metre).

commands:
  circuit FILE                          the point table and the derived track tables
  simulate FILE [--flying] [D1,A2,D2 ...]
                                        one lap per strategy (from stdin when none given)

options:
  --help       show this text
  --version    show the version
)";

} // namespace

int Fail(Streams streams, const std::string& message) {
    streams.err << "korlan-lap: " << message << '\n';
    return ExitUsage;
}

int RunKorlanLap(const std::vector<std::string>& args, Streams streams) {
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
    if (command == "circuit") {
        return RunCircuitCommand(rest, streams);
    }
    if (command == "simulate") {
        return RunSimulateCommand(rest, streams);
    }
    return Fail(streams, "unknown command '" + command + "' (try --help)");
}

} // namespace korlan::cli
