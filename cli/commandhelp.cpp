#include "commandhelp.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korlan::cli {

namespace {

constexpr const char* CircuitHelp = R"(usage: korlan-lap circuit [FILE]

Reads a circuit file and prints its point table and the derived track tables (segment
lengths, plan lengths, height differences, running distances, gradients), the lap length and
the strategy sliders' range, as one JSON object.

FILE is the circuit file (100 points: x, y, height in tenths of a metre); without it, the
default circuit installed with the program (../share/vornalix/CASTEL99.CIR beside it).

options:
  --           ends the options, so that FILE may start with "-"
  -h, --help   show this text
)";

constexpr const char* SimulateHelp =
    R"(usage: korlan-lap simulate FILE [--flying] [--format FORMAT] [D1,A2,D2 ...]

Simulates one lap per strategy and prints one JSON object per lap: the strategy, the
engine-on distance, the four figures and the captions the strategy window would show, and the
point and step speeds. Each lap is written before the next strategy is read.

A strategy is three whole metres along the lap, in driving order: the first cut-off D1, the
second start A2 and the second cut-off D2 (0 <= D1 <= A2 <= D2 <= the lap). Without
strategies on the command line, they are read from standard input, one a line.

options:
  --flying     a flying lap (the default is a standing start, as "First Lap" ticked)
  --format FORMAT
               json (the default) as above; summary the same without the point_speed and
               step_speed arrays; csv the lap data, one row a step: run,step,time_s,
               distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient
  --           ends the options
  -h, --help   show this text
)";

constexpr const char* OptimiseHelp =
    R"(usage: korlan-lap optimise FILE [--flying] [--min-average KMH] [--min-speed KMH]

Finds the strategy with the least engine-on distance, so the least fuel, whose lap reaches
the lap end at the given minimum average speed and, when a minimum speed is given, never drops
below it once it has reached it. The answer is exact. Prints one JSON object.

options:
  --flying            a flying lap (the default is a standing start)
  --min-average KMH   the minimum average speed over the lap (default 0: none;
                      25 is the usual race rule)
  --min-speed KMH     the minimum speed once reached (default 0: none)
  --                  ends the options
  -h, --help          show this text

exit status: 0 a strategy found, 1 no strategy meets the limits, 2 a bad argument or file
)";

constexpr std::array<std::pair<const char*, const char*>, 4> Helps{{
    {"circuit", CircuitHelp},
    {"simulate", SimulateHelp},
    {"optimise", OptimiseHelp},
    {"optimize", OptimiseHelp},
}};

} // namespace

std::optional<std::string> CommandHelp(const std::string& command) {
    for (const auto& [name, help] : Helps) {
        if (command == name) {
            return std::string(help);
        }
    }
    return std::nullopt;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(args.begin(), end,
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

} // namespace korlan::cli
