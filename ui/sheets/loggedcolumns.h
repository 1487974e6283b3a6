#pragma once

#include "loggedrunview.h"

#include <string>
#include <string_view>

namespace korlan {

// The columns the lap data gains while a logged run is laid over the plan.
inline constexpr std::string_view LoggedLapDataColumns = "logged_speed_kmh,logged_engine_on";

// `csv` (the lap data, header first, distance_m its third column) with the shown logged lap's
// speed in km/h (to 0.01) and its engine (1 or 0) at each row's distance; both empty where the
// logged lap has no sample on either side.
std::string WithLoggedColumns(std::string_view csv, const LoggedRunView& run);

} // namespace korlan
