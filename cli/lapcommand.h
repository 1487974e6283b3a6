#pragma once

#include "json.h"

#include "car.h"
#include "expected.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "modglobal.h"
#include "objective.h"
#include "planfile.h"
#include "pulseplan.h"
#include "strategytext.h"
#include "textbuffer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What the lap commands (simulate, optimise) share: the lap they load and the line they write.
namespace korlan::cli {

// Loads the circuit `file` into `state` and gives the lap limit, the last strategy slider's
// maximum for that lap. A plan file (.korlan) gives its circuit.
Expected<std::int16_t> LoadLap(const std::string& file, ModGlobal& state);

// The lap of the circuit `file` loaded into `state`, and the car of `carFile` (the default car
// without one) that drives it; the circuit is checked first. A plan file gives its circuit, its
// car (unless `carFile` names another), its kind of lap, race settings and strategy; a circuit
// file gives a first lap and the race's defaults.
struct LapAndCar {
    std::int16_t lapLimit = 0;
    Car car;
    bool firstLap = true;
    RaceSettings race;
    std::optional<Strategy> strategy; // the plan's
};
Expected<LapAndCar> LoadLapAndCar(const std::string& file,
                                  const std::optional<std::string>& carFile, ModGlobal& state);

// "[D1, A2, D2]": a strategy as the lap commands write it.
std::string StrategyArray(const Strategy& strategy);

// "[[s1, e1], [s2, e2], ...]": a pulse plan's stretches as the lap commands write them.
std::string PulsesArray(const PulsePlan& plan);

// The figures of the lap just run on `state` under `strategy` by `car` and the captions the
// window's labels would show, in the order a lap's line lists them. Stores MotorTime in `state`.
struct LapFigureTexts {
    std::int32_t motorDistance = 0;
    LapFigureValues figures;
    std::array<std::pair<const char*, std::string>, 7> captions;
};
LapFigureTexts FigureTexts(ModGlobal& state, const Strategy& strategy, const Car& car = Car{});

// The "strategy" array of a lap's line: [D1, A2, D2].
void WriteStrategy(JsonObject& json, const Strategy& strategy);

// motor_distance, the four figures, what the lap burns (WriteLapEnergy) and the "captions"
// object of the window's labels.
void WriteLapFigures(JsonObject& json, const LapFigureTexts& texts, const LapEnergy& energy);
// "burned" or "figure", as --objective takes it.
std::string_view ObjectiveName(Objective objective);
// The same keys, each after ", ", written straight into a buffer.
void WriteLapFigures(TextBuffer& out, const LapFigureTexts& texts, const LapEnergy& energy);

// engine_on_s, engine_on_m, engine_starts, wheel_energy_j and fuel_burned: what the engine
// does over the lap's own steps and the fuel it burns, beside the classic figures.
void WriteLapEnergy(JsonObject& json, const LapEnergy& energy);
void WriteLapEnergy(TextBuffer& out, const LapEnergy& energy);

// A JSON string literal, quotes and escapes included.
void WriteJsonString(TextBuffer& out, std::string_view text);

// A JSON number: the shortest text that reads back to the same double, null if not finite.
inline void WriteJsonNumber(TextBuffer& out, double value) {
    if (std::isfinite(value)) {
        out.number(value);
    } else {
        out.put("null");
    }
}

} // namespace korlan::cli
