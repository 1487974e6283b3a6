#pragma once

#include "laptrace.h"
#include "textbuffer.h"

#include <string>
#include <string_view>

namespace korlan {

// The lap data as comma-separated text, one row per step from the start speed to the step at
// which the run ended. Numbers are the shortest text that reads back to the same double, with
// "." as decimal point in every locale; engine_on is 1 or 0.
inline constexpr std::string_view LapDataColumns =
    "step,time_s,distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient";

// The header line, with a leading "run" column when `withRun`.
void WriteLapDataHeader(TextBuffer& out, bool withRun);
// One line per step; a `run` above 0 leads every line.
void WriteLapDataRows(TextBuffer& out, const LapTrace& trace, int run = 0);

// Header and rows of one lap.
std::string LapDataCsv(const LapTrace& trace);

} // namespace korlan
