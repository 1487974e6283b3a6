#pragma once

#include "localmetres.h"

#include <vector>

namespace korlan {

// A recording passes its start again when it comes within this distance of its first point,
// heading the way it set off; before that it must have gone twice as far from it.
inline constexpr double PassingStart = 25.0; // metres

// The first lap of a recording and how many laps the whole recording holds (a last lap cut
// short counts as one).
struct FirstLap {
    std::vector<PlanePoint> points;
    int lapsInRecording = 1;
};

// A recording that runs round its loop more than once is cut where it first passes its start
// again, at the place nearest the first point; one of a single lap is returned as it is.
FirstLap TakeFirstLap(const std::vector<PlanePoint>& points);

} // namespace korlan
