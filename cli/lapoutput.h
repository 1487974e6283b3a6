#pragma once

#include "car.h"
#include "lapenergy.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "strategy.h"
#include "textbuffer.h"

#include <optional>
#include <string_view>

// How korlan-lap simulate writes its laps.
namespace korlan::cli {

enum class LapFormat {
    Json,    // one JSON object per lap with the point and step speeds
    Csv,     // the lap data, one row per step, led by the run number
    Summary, // one JSON object per lap without the speed arrays
};

// "json", "csv" or "summary".
std::optional<LapFormat> LapFormatNamed(std::string_view name);

// What a lap's line says besides the state's tables and figures.
struct LapHeader {
    Strategy strategy;
    bool firstLap = true;
    int lapLimit = 0;
    LapRun run;
    Car car; // the car that drove it, for the figures
    // What its engine did and burned, counted over its steps. Initialised so that a brace list
    // of the fields above is still complete.
    LapEnergy energy = {};
};

// The lap just run on `state` as one JSON line; `withSpeeds` adds the point_speed and
// step_speed arrays. Stores MotorTime in `state`.
void WriteLapLine(TextBuffer& out, ModGlobal& state, const LapHeader& lap, bool withSpeeds);

} // namespace korlan::cli
