#pragma once

#include "expected.h"
#include "track.h"

#include <string_view>

namespace korlan {

// The line of a GeoJSON text: a LineString or MultiLineString geometry (parts joined in order),
// on its own, in a Feature, or as the one line Feature of a FeatureCollection. Positions are
// [longitude, latitude] or [longitude, latitude, elevation in metres].
Expected<Track> ReadGeoJsonTrack(std::string_view text);

} // namespace korlan
