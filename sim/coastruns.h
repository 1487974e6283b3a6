#pragma once

#include "coastfit.h"
#include "expected.h"
#include "modglobal.h"
#include "runlog.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korlan {

// A coast-down ends where the car has stopped: below this speed the resistances no longer act.
inline constexpr double StoppedSpeed = 0.5; // m/s
// A stretch with the engine on counts from this speed: the model has no standing start.
inline constexpr double DrivenFromSpeed = 1.0; // m/s

// The coast-downs of a logged run: without an engine column the whole log from its first
// sample, with one every stretch with the engine off; each ends where the car has stopped.
// With an engine column, the stretches with the engine on as well (CoastRun::engine). A run is
// measured the way it is driven, either way along the road, and ends where the logger paused
// for more than LongestSampleGap.
// Without a circuit the road is level and a log of positions is measured along its own path;
// with `circuit` the log is laid on it (as telemetry does, or backwards when it is driven mostly
// against the circuit's way): a run of logged speeds is driven on it as the lap model drives it
// (CoastRun::road), a run of positions alone on its slopes evened out (CircuitSlopes). An Error
// (without the file's name) when the log does not follow the circuit; no runs at all when the
// engine runs throughout. A log of speeds alone is measured on a level road (an Error on a
// circuit).
struct LogRuns {
    std::vector<CoastRun> runs;
    bool moves = false; // the car rolls at some sample of the log
};
Expected<LogRuns> CoastRunsOf(const RunLog& log, const ModGlobal* circuit);

// Why the runs of `logs` logs hold no coast-down to fit, or nothing: the car never moves (in no
// log, by `moves`), the engine runs throughout, or the speed never falls while it coasts.
std::optional<std::string> NoCoastDown(const std::vector<CoastRun>& runs, std::size_t logs,
                                       bool moves);

// The runs that repeat an earlier run exactly (the same values at the same times from its
// start, the same place and road) are taken out; how many were.
std::size_t DropCopiedRuns(std::vector<CoastRun>& runs);

// The slopes of the circuit in `track` as the lap model drives them (each point's gradient from
// that point to the next), each at the middle of its piece, by distance driven from `from` to
// `to` metres, over as many rounds of `roundLength` as that takes.
std::vector<std::pair<double, double>> CircuitSlopes(const ModGlobal& track, double roundLength,
                                                     double from, double to);

// The same road driven the other way: distances and slopes turned round.
std::vector<std::pair<double, double>> Reversed(std::vector<std::pair<double, double>> slopes);

} // namespace korlan
