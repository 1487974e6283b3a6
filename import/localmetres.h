#pragma once

#include "track.h"

#include <optional>
#include <vector>

namespace korlan {

// A position on the plane of the circuit, in metres.
struct PlanePoint {
    double x = 0.0; // east
    double y = 0.0; // north
    std::optional<double> height;
};

// The track's points in metres east and north. Latitude and longitude are projected by a
// transverse Mercator projection on the WGS84 ellipsoid whose central meridian runs through the
// track's centre, with scale 1 there: over a circuit the distances it gives are true to a few
// millimetres per kilometre or better. Points already in metres are kept as they are.
std::vector<PlanePoint> ToLocalMetres(const Track& track);

} // namespace korlan
