#pragma once

#include "expected.h"
#include "modglobal.h"
#include "trackloop.h"

#include <array>

namespace korlan {

// GPS heights wander by a few metres from one fix to the next, which over the 30 to 60 m between
// two circuit points of a usual lap would read as grades of several per cent that are not there.
// Averaging over 100 m takes most of that out and still keeps the climbs of a circuit, which run
// for hundreds of metres; it spans about three stretches of a 100-point lap of 3 to 10 km.
inline constexpr double DefaultSmoothing = 100.0; // metres

// Free space between the loop and the axes of the circuit's plane.
inline constexpr double SheetMargin = 10.0; // metres

struct ImportOptions {
    bool reverse = false; // drive the loop against its recorded direction
    double startAt = 0.0; // metres along the (driven) loop from its first point to the start line
    double smoothing = DefaultSmoothing; // metres of road each height is averaged over; 0 = none
};

using CircuitPoints = std::array<LoopPoint, PointCount>;

// The loop as driven: reversed when asked, and beginning at the start line.
Expected<TrackLoop> DrivenLoop(const TrackLoop& loop, const ImportOptions& options);

// The height of the road `distance` metres along the loop averaged over `window` metres centred
// there (the loop wraps); the height there itself when `window` is 0. A window longer than the
// loop is cut to the loop.
double SmoothedHeight(const TrackLoop& loop, double distance, double window);

// The circuit's 100 points on a driven loop: equally spaced along it from its first point, point
// 100 back on point 1, heights smoothed over `smoothing` metres, and moved so that the lowest x
// and the lowest y are SheetMargin.
CircuitPoints SampleLoop(const TrackLoop& driven, double smoothing);

} // namespace korlan
