#pragma once

#include "expected.h"
#include "runlog.h"

#include <string_view>

namespace korlan {

// The logged run of a GPX 1.0 or 1.1 text: the track points of all its tracks and segments in
// order, each with lat and lon, a <time>, an optional <ele> and an optional speed in m/s (an
// element named speed in the point or anywhere in its <extensions>).
Expected<RunLog> ReadGpxLog(std::string_view text);

} // namespace korlan
