#pragma once

#include "expected.h"
#include "modglobal.h"
#include "runlog.h"

#include <optional>
#include <vector>

namespace korlan {

// A log laid over the circuit more than this far off on average (root mean square, metres) is
// taken to be of another road.
inline constexpr double FarthestLogFit = 15.0;

// The start of the message that refuses a log too short to tell where on the circuit it lies.
inline constexpr const char* TooShort = "too short to lay on the circuit";

// Where a logged run lies on the circuit.
struct LogMatch {
    // How far the positions lie from the circuit's line after the fit, root mean square in
    // metres over the samples during which the car moves, and the turn that laid them there,
    // degrees anticlockwise; nothing for a log of distances.
    std::optional<double> rmsMetres;
    std::optional<double> rotationDegrees;
    // The length of one round, metres: the lap and, on a circuit whose point 100 is not on the
    // start line, the way back to it; for a log of distances, the lap.
    double roundLength = 0.0;
    // For every sample the distance driven from the start line of the round the log begins in,
    // metres, never falling by more than noise: a sample in round k lies between
    // k * roundLength and (k + 1) * roundLength. The first lies within [-40 m, roundLength - 40 m):
    // a log begun just behind the line begins behind it.
    std::vector<double> progress;
};

// Lays the log on the circuit in `track` (its point table and running distances): positions
// are projected to metres, turned and shifted onto the circuit's line by least squares (over
// the samples during which the car moves: a long stop does not outweigh the laps), and
// placed at their distance along the lap; distances are taken as they are. An Error refuses a
// log that does not follow the circuit, that is driven the other way round, or whose positions
// fit another turn about as well (TooShort).
Expected<LogMatch> MatchLog(const RunLog& log, const ModGlobal& track);

} // namespace korlan
