#include "lapcommand.h"

#include "lapfigures.h"
#include "tracktables.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace korlan::cli {

Expected<std::int16_t> LoadLap(const std::string& file, ModGlobal& state) {
    if (const auto problem = LoadCircuit(file, state)) {
        return *problem;
    }
    const Expected<SliderRange> range = SliderRangeFor(LapLength(state));
    if (!range) {
        return range.error();
    }
    return range.value().maximum;
}

void WriteStrategy(JsonObject& json, const Strategy& strategy) {
    json.key("strategy") << '[' << strategy.deactivation1 << ", " << strategy.activation2 << ", "
                         << strategy.deactivation2 << ']';
}

void WriteLapFigures(JsonObject& json, ModGlobal& state, const Strategy& strategy, const Car& car) {
    const LapFigureValues figures = LapFigures(state, car);
    json.key("motor_distance") << static_cast<std::int32_t>(state.MotorDistance);
    json.key("average_speed_kmh") << JsonNumber(figures.averageSpeedKmh);
    json.key("motor_time") << JsonNumber(figures.motorTime);
    json.key("fuel") << JsonNumber(figures.fuel);
    json.key("total_kms") << JsonNumber(figures.totalKms);

    // Written by hand: a nested JsonObject would end the line.
    const std::array<std::pair<const char*, std::string>, 7> captions{{
        {"lblASpeed", AverageSpeedCaption(figures.averageSpeedKmh)},
        {"Label18fuel", FuelCaption(figures.fuel)},
        {"Label18time", MotorTimeCaption(figures.motorTime)},
        {"Label18", TotalKmsCaption(figures.totalKms)},
        {"lblDeactivation1km", KilometreCaption(strategy.deactivation1)},
        {"lblActivation2km", KilometreCaption(strategy.activation2)},
        {"lblDeactivation2km", KilometreCaption(strategy.deactivation2)},
    }};
    std::ostream& out = json.key("captions");
    out << '{';
    bool first = true;
    for (const auto& [label, text] : captions) {
        out << (first ? "" : ", ") << JsonString(label) << ": " << JsonString(text);
        first = false;
    }
    out << '}';
}

} // namespace korlan::cli
