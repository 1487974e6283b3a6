#pragma once

#include "expected.h"
#include "localmetres.h"

#include <vector>

namespace korlan {

// The lap a circuit may have: at least 100 m so that the strategy sliders have a step, at most
// what a 16-bit slider holds.
inline constexpr double ShortestLoop = 100.0;
inline constexpr double LongestLoop = 32767.0;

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
// 3 distinct places, a loop shorter than ShortestLoop or longer than LongestLoop.
Expected<TrackLoop> MakeTrackLoop(const std::vector<PlanePoint>& points);

// The same loop driven the other way from the same start.
TrackLoop Reversed(const TrackLoop& loop);

// The position on the loop `distance` metres from its first point, any distance (it wraps).
LoopPoint PointAlong(const TrackLoop& loop, double distance);

} // namespace korlan
