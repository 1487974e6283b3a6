#pragma once

#include "expected.h"
#include "track.h"

#include <string_view>

namespace korlan {

// The points of a GPX 1.0 or 1.1 text: the track points of its one track (trk/trkseg/trkpt,
// segments joined in order), or, when it has no track points, the route points of its one route
// (rte/rtept). Each point has lat and lon attributes in degrees and an optional ele in metres.
Expected<Track> ReadGpxTrack(std::string_view text);

} // namespace korlan
