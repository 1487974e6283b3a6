#pragma once

#include "json.h"
#include "strategytext.h"

#include "car.h"
#include "expected.h"
#include "modglobal.h"

#include <cstdint>
#include <string>

// What the lap commands (simulate, optimise) share: the lap they load and the line they write.
namespace korlan::cli {

// Loads the circuit `file` into `state` and gives the lap limit, the last strategy slider's
// maximum for that lap.
Expected<std::int16_t> LoadLap(const std::string& file, ModGlobal& state);

// The "strategy" array of a lap's line: [D1, A2, D2].
void WriteStrategy(JsonObject& json, const Strategy& strategy);

// The figures of the lap just run on `state` under `strategy` by `car`: motor_distance, the
// four figures and the "captions" object of the window's labels. Stores MotorTime in `state`.
void WriteLapFigures(JsonObject& json, ModGlobal& state, const Strategy& strategy,
                     const Car& car = Car{});

} // namespace korlan::cli
