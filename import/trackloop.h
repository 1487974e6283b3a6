#pragma once

#include "expected.h"
#include "localmetres.h"

#include <optional>
#include <vector>

namespace korlan {

// The lap a circuit may have: at least 100 m so that the strategy sliders have a step, at most
// what a 16-bit slider holds.
inline constexpr double ShortestLoop = 100.0;
inline constexpr double LongestLoop = 32767.0;

// The widest gap between a track's ends that is still taken as the ends of one lap: a twentieth
// of the loop, and never less than 25 m, the scatter of a few GPS fixes around a start line.
// Wider gaps would make a long stretch of the circuit an invented straight.
inline constexpr double AllowedGapShare = 0.05;
inline constexpr double AllowedGapFloor = 25.0; // metres
double AllowedGap(double length);

// A loop narrower than this on average (its area over half its length) runs along itself:
// an out-and-back track, or a line, closed.
inline constexpr double NarrowestLoop = 2.0; // metres

struct LoopPoint {
    double x = 0.0; // metres east
    double y = 0.0; // metres north
    double height = 0.0;
};

// A track taken as a closed loop: driven from its first point through the others and straight
// back to the first.
struct TrackLoop {
    std::vector<LoopPoint> points; // in driving order; no two neighbours at the same place
    std::vector<double> along;     // plan distance from the first point to each point
    double length = 0.0;           // plan length of the whole loop, closing stretch included
    double closingGap = 0.0;       // plan distance from the track's last point back to its first
    bool hasElevation = false;     // false: the track gave no height and the loop is level
};

// The loop of a track's points. Points within a millimetre of the one before are dropped, and so
// is a last point back on the first. Points without a height get one interpolated along the loop
// between those that have one; a track without any height is level at 0 m. Refused: fewer than
// 3 distinct places, a loop shorter than ShortestLoop or longer than LongestLoop, a loop
// narrower than NarrowestLoop.
Expected<TrackLoop> MakeTrackLoop(const std::vector<PlanePoint>& points);

// Why the track's ends are too far apart to be taken as one lap's, or nothing: the loop would
// close with a straight longer than AllowedGap.
std::optional<Error> OpenEndsProblem(const TrackLoop& loop);

// The same loop starting `distance` metres along it (0 <= distance < length): a point is added
// there unless one lies within a millimetre.
TrackLoop StartingAt(const TrackLoop& loop, double distance);

// The same loop driven the other way from the same start.
TrackLoop Reversed(const TrackLoop& loop);

// The position on the loop `distance` metres from its first point, any distance (it wraps).
LoopPoint PointAlong(const TrackLoop& loop, double distance);

} // namespace korlan
