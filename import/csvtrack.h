#pragma once

#include "expected.h"
#include "track.h"

#include <string_view>

namespace korlan {

// The points of a CSV text. Its first line that is neither blank nor a "#" comment names the
// columns, in any order and case: lat and lon in degrees (also latitude, longitude, lng) with an
// optional ele in metres (also elevation, altitude, alt, height), or x and y in metres east and
// north with an optional z (also height, ele, elevation). Fields are separated by semicolons when
// the header holds one, else by commas, else by tabs; with semicolons or tabs a decimal comma
// reads as a point. A field may be quoted; an empty height leaves that point without one.
Expected<Track> ReadCsvTrack(std::string_view text);

} // namespace korlan
