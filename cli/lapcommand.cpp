/*
 * Shared loading and output for the lap commands. LoadLapOrPlan is the one loader: it reads either
 * a plan file or a circuit file into the ModGlobal state and returns the lap limit, plus the plan
 * when there is one. LoadLap keeps only the limit, while LoadLapAndCar also settles which car,
 * kind of lap, race settings and strategy apply. FigureTexts turns the lap just run on the state
 * into figures and window captions, and the paired writers put them out with the same keys in the
 * same order, through JsonObject or straight into a TextBuffer.
 */
#include "lapcommand.h"

#include "options.h"
#include "tracktables.h"

#include <algorithm>
#include <ostream>

namespace korlan::cli {

namespace {

// The circuit's lap limit, and the plan when `file` is one.
struct LoadedLap {
    // For a plan, the lap LoadPlanLap gives; for a circuit, the maximum of SliderRangeFor the
    // loaded lap's length.
    std::int16_t lapLimit = 0;
    // Empty when the file was a circuit rather than a plan.
    std::optional<Plan> plan;
};

// Each step stops at its first error and returns it unchanged; a plan file is recognised by
// IsPlanFilePath alone, before anything is read.
Expected<LoadedLap> LoadLapOrPlan(const std::string& file, ModGlobal& state) {
    if (IsPlanFilePath(file)) {
        const Expected<Plan> plan = ReadPlanFile(file);
        if (!plan) {
            return plan.error();
        }
        const Expected<std::int16_t> lapLimit = LoadPlanLap(*plan, state);
        if (!lapLimit) {
            return lapLimit.error();
        }
        return LoadedLap{*lapLimit, *plan};
    }
    // LoadCircuit reports a problem by returning one; an empty result means the circuit is now in
    // state.
    if (const auto problem = LoadCircuit(file, state)) {
        return *problem;
    }
    const Expected<SliderRange> range = SliderRangeFor(LapLength(state));
    if (!range) {
        return range.error();
    }
    return LoadedLap{range.value().maximum, std::nullopt};
}

} // namespace

// Runs the same loader as LoadLapAndCar and keeps only the lap limit; no car file is read.
Expected<std::int16_t> LoadLap(const std::string& file, ModGlobal& state) {
    const Expected<LoadedLap> loaded = LoadLapOrPlan(file, state);
    if (!loaded) {
        return loaded.error();
    }
    return loaded.value().lapLimit;
}

Expected<LapAndCar> LoadLapAndCar(const std::string& file,
                                  const std::optional<std::string>& carFile, ModGlobal& state) {
    const Expected<LoadedLap> loaded = LoadLapOrPlan(file, state);
    if (!loaded) {
        return loaded.error();
    }
    const std::optional<Plan>& plan = loaded.value().plan;
    // A plan without a car file keeps everything the plan holds, and LoadCar is never called.
    if (plan && !carFile) {
        return LapAndCar{loaded.value().lapLimit, plan->car, plan->firstLap, plan->race,
                         plan->strategy};
    }
    // Reached with a plan plus a car file, or with a circuit file; a plan's firstLap, race
    // settings and strategy survive a replaced car.
    const Expected<Car> car = LoadCar(carFile);
    if (!car) {
        return car.error();
    }
    if (plan) {
        return LapAndCar{loaded.value().lapLimit, *car, plan->firstLap, plan->race, plan->strategy};
    }
    return LapAndCar{loaded.value().lapLimit, *car, true, RaceSettings{}, std::nullopt};
}

// Example: deactivation1 12, activation2 40 and deactivation2 75 give "[12, 40, 75]".
std::string StrategyArray(const Strategy& strategy) {
    return '[' + std::to_string(strategy.deactivation1) + ", " +
           std::to_string(strategy.activation2) + ", " + std::to_string(strategy.deactivation2) +
           ']';
}

std::string PulsesArray(const PulsePlan& plan) {
    std::string text = "[";
    for (const PulseStretch& stretch : plan.stretches) {
        // Text longer than the opening bracket means a stretch is already written, so the
        // separator goes first. Example: stretches 3 to 10 and 50 to 60 give "[[3, 10], [50,
        // 60]]"; a plan without stretches gives "[]".
        text += (text.size() > 1 ? ", [" : "[") + std::to_string(stretch.start) + ", " +
                std::to_string(stretch.end) + ']';
    }
    return text + ']';
}

LapFigureTexts FigureTexts(ModGlobal& state, const Strategy& strategy, const Car& car) {
    const LapFigureValues figures = LapFigures(state, car);
    // MotorDistance is read from state after LapFigures has run and is narrowed to 32 bits; the
    // captions keep the window's label names as their keys.
    return {static_cast<std::int32_t>(state.MotorDistance),
            figures,
            {{
                {"lblASpeed", AverageSpeedCaption(figures.averageSpeedKmh)},
                {"Label18fuel", FuelCaption(figures.fuel)},
                {"Label18time", MotorTimeCaption(figures.motorTime)},
                {"Label18", TotalKmsCaption(figures.totalKms)},
                {"lblDeactivation1km", KilometreCaption(strategy.deactivation1)},
                {"lblActivation2km", KilometreCaption(strategy.activation2)},
                {"lblDeactivation2km", KilometreCaption(strategy.deactivation2)},
            }}};
}

void WriteStrategy(JsonObject& json, const Strategy& strategy) {
    json.key("strategy") << StrategyArray(strategy);
}

void WriteLapFigures(JsonObject& json, const LapFigureTexts& texts, const LapEnergy& energy) {
    json.key("motor_distance") << texts.motorDistance;
    json.key("average_speed_kmh") << JsonNumber(texts.figures.averageSpeedKmh);
    json.key("motor_time") << JsonNumber(texts.figures.motorTime);
    json.key("fuel") << JsonNumber(texts.figures.fuel);
    json.key("total_kms") << JsonNumber(texts.figures.totalKms);
    WriteLapEnergy(json, energy);

    // The captions go out as an object nested under "captions", one member per label in
    // FigureTexts' order.
    JsonObject captions(json.key("captions"), JsonObject::Ends::Value);
    for (const auto& [label, text] : texts.captions) {
        captions.key(label) << JsonString(text);
    }
}

std::string_view ObjectiveName(Objective objective) {
    return objective == Objective::Burned ? "burned" : "figure";
}

void WriteLapFigures(TextBuffer& out, const LapFigureTexts& texts, const LapEnergy& energy) {
    // Every key leads with ", ", so the caller must already have opened the object and written at
    // least one member; the captions object instead puts separators only between its entries,
    // tracked by first.
    out.put(", \"motor_distance\": ");
    out.integer(texts.motorDistance);
    out.put(", \"average_speed_kmh\": ");
    WriteJsonNumber(out, texts.figures.averageSpeedKmh);
    out.put(", \"motor_time\": ");
    WriteJsonNumber(out, texts.figures.motorTime);
    out.put(", \"fuel\": ");
    WriteJsonNumber(out, texts.figures.fuel);
    out.put(", \"total_kms\": ");
    WriteJsonNumber(out, texts.figures.totalKms);
    WriteLapEnergy(out, energy);
    out.put(", \"captions\": {");
    bool first = true;
    for (const auto& [label, text] : texts.captions) {
        if (!first) {
            out.put(", ");
        }
        WriteJsonString(out, label);
        out.put(": ");
        WriteJsonString(out, text);
        first = false;
    }
    out.put('}');
}

void WriteLapEnergy(JsonObject& json, const LapEnergy& energy) {
    json.key("engine_on_s") << JsonNumber(energy.engineOnSeconds);
    json.key("engine_on_m") << JsonNumber(energy.engineOnMetres);
    json.key("engine_starts") << energy.engineStarts;
    json.key("wheel_energy_j") << JsonNumber(energy.wheelEnergyJ);
    json.key("fuel_burned") << JsonNumber(energy.fuelBurned);
}

// Same pattern as the TextBuffer WriteLapFigures: each key leads with ", " and relies on a member
// written before it.
void WriteLapEnergy(TextBuffer& out, const LapEnergy& energy) {
    out.put(", \"engine_on_s\": ");
    WriteJsonNumber(out, energy.engineOnSeconds);
    out.put(", \"engine_on_m\": ");
    WriteJsonNumber(out, energy.engineOnMetres);
    out.put(", \"engine_starts\": ");
    out.integer(energy.engineStarts);
    out.put(", \"wheel_energy_j\": ");
    WriteJsonNumber(out, energy.wheelEnergyJ);
    out.put(", \"fuel_burned\": ");
    WriteJsonNumber(out, energy.fuelBurned);
}

void WriteJsonString(TextBuffer& out, std::string_view text) {
    // Captions and label names are plain printable ASCII: they go out as they are, and anything
    // else takes the full escaping.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // Control characters, quotes and backslashes fail the test, and so does any byte above
        // '~', whether char is signed (it then compares below ' ') or unsigned.
        return c >= ' ' && c <= '~' && c != '"' && c != '\\';
    });
    if (!plain) {
        out.put(JsonString(text));
        return;
    }
    out.put('"');
    out.put(text);
    out.put('"');
}

} // namespace korlan::cli
