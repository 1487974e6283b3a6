/*
 * Holds the --help text of each lap command and finds it by exact command name. AsksForHelp
 * decides whether the arguments ask for help before any "--". Both spellings of optimise share one
 * text.
 */
#include "commandhelp.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korlan::cli {

namespace {

// The circuit command's help: what RunCircuitCommand prints, and that --car is checked but not
// used. It also gives the default path that DefaultCircuitFile resolves from the program's own
// location. The raw literal keeps the line breaks as written and ends with a newline.
constexpr const char* CircuitHelp = R"(usage: korlan-lap circuit [FILE] [--car FILE]

Reads a circuit file and prints its point table and the derived track tables (segment
lengths, plan lengths, height differences, running distances, gradients), the lap length and
the strategy sliders' range, as one JSON object.

FILE is the circuit file (100 points: x, y, height in tenths of a metre) or a plan file
(.korlan), whose circuit is read; without it, the default circuit installed with the program
(../share/vornalix/CASTEL99.CIR beside it).

options:
  --car FILE   a car file (JSON), checked like every command's; the tables do not use it
  --           ends the options, so that FILE may start with "-"
  -h, --help   show this text
)";

// The simulate command's help. It defines the strategy as three whole metres with 0 <= D1 <= A2 <=
// D2 <= the lap, and it gives the fuel_burned formula that the other commands' help texts point
// back to. It also lists the three output formats, and the csv column list names the csv header.
constexpr const char* SimulateHelp =
    R"(usage: korlan-lap simulate FILE [--flying] [--format FORMAT] [--car FILE] [D1,A2,D2 ...]

Simulates one lap per strategy and prints one JSON object per lap: the strategy, the
engine-on distance, the four figures and the captions the strategy window would show, what the
lap burns, and the point and step speeds. Each lap is written before the next strategy is read.

What a lap burns, beside the classic figures (motor_distance, motor_time and the fuel figure
fuel, which price the engine-on distance as if the engine always ran at one speed), counted
over the lap's own one-second steps: engine_on_s (seconds of engine-on steps), engine_on_m (the
distance those steps drive), engine_starts (off to on; a lap on its own crosses its line with
the engine off), wheel_energy_j (engine power x engine_on_s) and fuel_burned ((wheel energy /
efficiency + starts x the car's engine_start_energy_j) / fuel energy, the fuel figure's unit).
optimise, front and race give them for every lap, race for its total too.

A strategy is three whole metres along the lap, in driving order: the first cut-off D1, the
second start A2 and the second cut-off D2 (0 <= D1 <= A2 <= D2 <= the lap). Without
strategies on the command line, they are read from standard input, one a line.

FILE is a circuit file or a plan file (.korlan): a plan gives its circuit, its car and its
kind of lap, and without strategies on the command line its own strategy is simulated.

options:
  --flying     a flying lap (the default is a standing start, as "First Lap" ticked)
  --format FORMAT
               json (the default) as above; summary the same without the point_speed and
               step_speed arrays; csv the lap data, one row a step: run,step,time_s,
               distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient
  --car FILE   drive the car of a car file (JSON) instead of the default car
  --           ends the options
  -h, --help   show this text
)";

// The optimise command's help, for both spellings. It gives the ranges of --pulses (1 to 8) and
// --bound (1 to 86400), the defaults 25 and 15 km/h, and the exit statuses 0 to 3. The --objective
// choices are the same as ObjectiveOption's needs text.
constexpr const char* OptimiseHelp =
    R"(usage: korlan-lap optimise FILE [--flying] [--min-average KMH] [--min-speed KMH]
                          [--pulses K|auto [--bound SECONDS]] [--objective burned|figure]
                          [--progress] [--car FILE]

Finds the strategy that burns the least fuel (fuel_burned: the lap's engine-on seconds at the
engine's power, and its engine starts; ties to fewer starts, then less engine-on distance,
then the shorter lap) whose lap reaches the lap end at the given minimum average speed and
never drops below the minimum speed once it has reached it. --objective figure finds the
least engine-on distance instead, the classic fuel figure's measure. Only plans a car can
drive count: the engine runs from a standing start, starts later only at the car's engine
start speed, and runs each stretch for at least a step. The answer is exact. Prints one JSON
object, with what the lap burns (engine_on_s, engine_on_m, engine_starts, wheel_energy_j,
fuel_burned) and the objective.

With --pulses, finds a pulse plan instead: up to K engine-on stretches [start, end) in whole
metres anywhere on the lap, under the same limits and rules, printed as {"feasible",
"pulses": [[s, e], ...], "motor_distance", "average_speed_kmh", "motor_time", "fuel",
"engine_on_s", "engine_on_m", "engine_starts", "wheel_energy_j", "fuel_burned", "lap_time",
"proven", "lower_bound", "gap_percent", "seconds"}. With 1 or 2 pulses the answer
is exact ("proven": true, lower_bound its own motor distance); with more, it is the best the
search finds, never worse than the best of two, and "lower_bound" and "gap_percent" are null
unless --bound gives time for a lower bound: then passes of a bound search that misses no
plan run while time is left, the best bound is printed and "proven" is true when it meets
the answer. A flying lap that needs no engine at all gets "pulses": [].

FILE is a circuit file or a plan file (.korlan): a plan gives its circuit, car, kind of lap
and speeds, each unless an option says otherwise.

options:
  --flying            a flying lap (the default is a standing start)
  --min-average KMH   the minimum average speed over the lap (default 25, the usual
                      race rule; 0 = none)
  --min-speed KMH     the minimum speed once reached (default 15; 0 = none)
  --pulses K|auto     a pulse plan of at most K stretches, 1 to 8; auto: at most 8, the
                      fewest pulses among equal answers
  --bound SECONDS     with --pulses above 2: up to SECONDS more (1 to 86400) for a lower
                      bound on the motor distance of every plan of that many pulses
  --objective burned|figure
                      minimise the fuel burned (the default) or the engine-on distance
  --progress          progress lines (fraction done, best so far) on standard error
  --car FILE          drive the car of a car file (JSON) instead of the default car
  --                  ends the options
  -h, --help          show this text

Ctrl+C stops the search and prints the best strategy or plan found so far, "proven": false
(during --bound: the answer, with the bound of the passes done).

exit status: 0 a strategy (or plan) found, 1 none meets the limits, 2 a bad argument or file,
3 interrupted
)";

// The front command's help: which laps count, how ties of equal lap time are broken, the defaults,
// and the exit statuses 0 to 2.
constexpr const char* FrontHelp =
    R"(usage: korlan-lap front FILE [--flying] [--min-speed KMH] [--objective burned|figure]
                       [--car FILE]

Prints what each extra km/h costs: one JSON object with first_lap, lap_limit, points and
objective, the laps that no other lap beats in both lap time (seconds) and fuel burned (or,
with --objective figure, engine-on distance), sorted by lap time, each with what it burns. A
lap counts when it reaches the lap end, keeps the minimum speed once reached and is a plan a
car can drive, as in optimise. Of laps with the same time the one optimise would rank first
is shown, then the one with the highest average, then the smallest strategy. Exact, like
optimise.

FILE is a circuit file or a plan file (.korlan): a plan gives its circuit, car, kind of lap
and minimum speed, each unless an option says otherwise.

options:
  --flying          a flying lap (the default is a standing start)
  --min-speed KMH   the minimum speed once reached (default 15; 0 = none)
  --objective burned|figure
                    weigh the fuel burned (the default) or the engine-on distance
  --car FILE        drive the car of a car file (JSON) instead of the default car
  --                ends the options
  -h, --help        show this text

exit status: 0 done, 1 no lap finishes, 2 a bad argument or file
)";

// The race command's help: the default of 6 laps and the limit of 1000, and that a minimum average
// of 0 removes the time limit. It lists the keys of the race's JSON object, and says that with
// --pulses, Ctrl+C prints the best plan found so far.
constexpr const char* RaceHelp =
    R"(usage: korlan-lap race FILE [--laps N] [--min-average KMH] [--min-speed KMH]
                      [--pulses K|auto] [--objective burned|figure] [--progress] [--car FILE]

Plans a race of N laps that must average at least the minimum average: lap 1 from a
standing start, the others flying, each flying lap with its own strategy if that saves
engine-on distance. Prints, as one JSON object, the plan with the least total engine-on
distance within the time limit: first_lap, flying_laps (groups of laps that share a
strategy: count, strategy, lap_time, motor_distance, fuel and what the group's first lap
burns, as simulate --help tells), race_time, race_average_kmh, motor_distance (all laps), fuel
(the race's total: the laps' fuel figures added up), fuel_per_km (that total per km of the
race) and what the whole race burns, each lap crossing its line with the engine as the lap
before it ended.

With --pulses, plans the race with pulse plans instead: each lap up to K engine-on
stretches [start, end) in whole metres, under the same limits and rules as optimise
--pulses. Each lap shows "pulses": [[s, e], ...] in place of "strategy", and "pulses_most"
gives K. With two pulses or more the plan never uses more engine than the race of
strategies; it is the best the searches find, not proven the least. A flying lap that needs
no engine gets "pulses": [].

FILE is a circuit file or a plan file (.korlan): a plan gives its circuit, car and race
settings (laps, minimum average, minimum speed), each unless an option says otherwise.

options:
  --laps N            the number of laps (default 6, at most 1000)
  --min-average KMH   the race's minimum average speed (default 25; 0 = no time limit)
  --min-speed KMH     the minimum speed once reached (default 15; 0 = none)
  --pulses K|auto     pulse plans of at most K stretches, 1 to 8; auto: at most 8, the
                      fewest pulses among equal answers
  --objective burned|figure
                      the laps' trade-offs by fuel burned (the default) or by engine-on
                      distance
  --progress          progress lines (fraction done, best race so far) on standard error
  --car FILE          drive the car of a car file (JSON) instead of the default car
  --                  ends the options
  -h, --help          show this text

With --pulses, Ctrl+C stops the searches and prints the best plan of the laps found so far.

exit status: 0 a plan found, 1 no plan meets the limits, 2 a bad argument or file,
3 interrupted
)";

// The import command's help. Its output must be named with -o or --output, and --close is needed
// when the ends are further apart than 5 % of the loop, with at least 25 m.
constexpr const char* ImportHelp =
    R"(usage: korlan-lap import TRACK -o OUT.CIR [--reverse] [--start-at METRES] [--smooth METRES]
                        [--close] [--force]

Turns a recorded or surveyed lap (GeoJSON, GPX or CSV, judged by the content) into a circuit
file, taken as a closed loop, and prints a report as one JSON object. Of a recording of
several laps the first is taken; the parts of a MultiLineString are joined end to start.

options:
  -o, --output OUT.CIR   the circuit file to write (atomically)
  --reverse              drive the loop the other way from the same start
  --start-at METRES      move the start line that many metres along the loop
  --smooth METRES        average the heights over that much road (default 100; 0 = none)
  --close                join the track's ends with a straight even when they are further
                         apart than 5 % of the loop (at least 25 m); refused without it
  --force                replace OUT.CIR if it exists
  --                     ends the options
  -h, --help             show this text

exit status: 0 written, 2 a bad argument or track, nothing written
)";

// The telemetry command's help. It takes two files, LOG then CIRCUIT, and lists the GPX and CSV
// columns a log may have, including the engine column and how it is inferred when absent.
constexpr const char* TelemetryHelp =
    R"(usage: korlan-lap telemetry LOG CIRCUIT [--car FILE] [--strategy D1,A2,D2] [--flying]
                           [--format json|csv]

Reads a logged run of several laps and lays it on the circuit: positions are projected to
metres, turned and shifted onto the circuit's line (rms_m says how well they fit), and cut
into laps at the start line. A log that begins standing at the line begins lap 1 there;
partial laps at the ends are listed as not complete. Each lap tells what its engine burned
(engine_on_s: the time over its engine-on stretches; engine_on_m, engine_starts,
wheel_energy_j, fuel_burned, as simulate --help tells), and versus_plan how much more than
the plan's lap.

LOG is a GPX 1.0 or 1.1 file with a <time> on every track point (optional <ele>, optional
speed in m/s in <extensions>), or a CSV with a header: time_s, time or t (seconds or ISO
8601), then lat and lon or distance_m; optional ele_m, speed_kmh or speed_ms, and engine
(0/1, on/off, true/false). Without an engine column, the engine-on stretches are inferred
from the speed trace: where the car gains more speed than coasting allows.

options:
  --strategy D1,A2,D2   compare each lap with the lap the plan simulates: switch points
                        early (-) or late (+) in metres, lap time, engine-on distance
  --flying              the plan is a flying lap (the default is a standing start)
  --format FORMAT       json (the default): one object with the laps; csv: one row a
                        sample: lap,time_s,distance_m,speed_kmh,engine_on,plan_speed_kmh
  --car FILE            the car of a car file (JSON) instead of the default car
  --                    ends the options
  -h, --help            show this text

A log more than 15 m off the circuit on average, driven the other way round, or without
time stamps is refused.

exit status: 0 done, 2 a bad argument, log or circuit
)";

// The custom delimiter is needed because the text holds `(calibrated)",`, whose `)"` would end a
// plain R"( literal early. Its promises match calibratecommand.cpp: at most 1000 logs (MostLogs),
// a log given twice refused, a repeated run counted once with a warning, and OUT allowed to
// replace BASE but never a LOG.
constexpr const char* CalibrateHelp =
    R"help(usage: korlan-lap calibrate LOG... [--circuit CIRCUIT] [--car BASE] [-o OUT.json] [--force]

Fits the car's rolling resistance and air drag to coast-down runs: the car brought up to
speed, the engine off, the speed logged until it has almost stopped, several times and in
both directions (which cancels a steady wind and a slight slope). The model
m dv/dt = -R - k v^2 - m g G is integrated from each run's first sample and fitted to the
logged speeds, or to the logged positions where a log has no speed, by least squares over all
runs together; mass and gravity are BASE's. Prints one JSON object: runs, samples,
rolling_resistance_n, air_drag_n_per_m2_s2 and engine_power_w (each {"value", "ci95":
[lo, hi]}, a 95 % interval; the engine power null without stretches with the engine on),
rms_speed_kmh and rms_position_m (what the fit leaves, null without such runs) and output.

LOG is a GPX or CSV log as telemetry reads it; without --circuit a CSV of a time and a
speed (speed_kmh or speed_ms) alone is enough. It reads at most 1000 LOG files, each given
once. Without an engine column a log is one coast-down from its first sample; with one, every
stretch with the engine off counts, and the stretches with it on fit the engine's power at the
wheel (P / v added to the model). A coast-down ends where the car has stopped. A run that
repeats another exactly counts once (a warning says so).

options:
  --circuit CIRCUIT   lay the logs on the circuit (as telemetry does, either way round) and
                      fit with its gradient; without it the road is taken as level
  --car BASE          the car whose mass and gravity the fit uses and -o writes (a car
                      file; the default car without it)
  -o, --output OUT.json
                      write BASE with the fitted rolling resistance and air drag,
                      named "<name> (calibrated)", as a car file (atomically)
  --force             replace OUT.json if it exists (BASE may be, a LOG never)
  --                  ends the options
  -h, --help          show this text

Refused with one line: a car that never moves, no run with the engine off, a speed that never
falls, no run that coasts from above 25 km/h for 20 s or more, or a fit that does not converge
(exit 1); a bad argument or file, or a log given twice (exit 2).

exit status: 0 done, 1 no fit or OUT not written, 2 a bad argument, log, circuit or car
)help";

// The array size must stay equal to the number of entries; "optimise" and "optimize" both map to
// OptimiseHelp.
constexpr std::array<std::pair<const char*, const char*>, 9> Helps{{
    {"circuit", CircuitHelp},
    {"simulate", SimulateHelp},
    {"optimise", OptimiseHelp},
    {"optimize", OptimiseHelp},
    {"front", FrontHelp},
    {"race", RaceHelp},
    {"import", ImportHelp},
    {"telemetry", TelemetryHelp},
    {"calibrate", CalibrateHelp},
}};

} // namespace

// The match is exact and case-sensitive over all nine names; an unknown command gives nullopt
// rather than an empty text.
std::optional<std::string> CommandHelp(const std::string& command) {
    for (const auto& [name, help] : Helps) {
        if (command == name) {
            return std::string(help);
        }
    }
    return std::nullopt;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    // Only arguments before the first "--" count: {"FILE", "--", "-h"} gives false, so "-h" can be
    // a file name, just as ScanCommandFiles treats it.
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::any_of(args.begin(), end,
                       [](const std::string& arg) { return arg == "--help" || arg == "-h"; });
}

} // namespace korlan::cli
