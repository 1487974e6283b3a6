#pragma once

#include "expected.h"
#include "runlog.h"

#include <string_view>

namespace korlan {

// The logged run of a CSV text. Its first line that is neither blank nor a "#" comment names the
// columns, in any order and case: a time (time_s, time or t: seconds, or ISO 8601 dates and
// times), then lat and lon (also latitude, longitude) or distance_m; optional ele_m (also ele,
// altitude), speed_kmh or speed_ms, and engine (0/1, on/off, true/false). With
// LogPlaces::SpeedsEnough a speed on every line may stand in for the places. Delimiters and
// decimal commas as for a CSV track.
Expected<RunLog> ReadCsvLog(std::string_view text, LogPlaces places = LogPlaces::Needed);

} // namespace korlan
