#include "carfile.h"

#include "carsteprules.h"
#include "filetext.h"
#include "jsonmessages.h"
#include "numbertext.h"
#include "usertext.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace korlan {

namespace {

using Json = nlohmann::json;

// What a car file's number may be. The bounds are far beyond any real car and keep every lap
// of the model within finite doubles (a stalling speed near 0 times a huge power stays finite).
enum class Rule {
    Positive,    // 0.000001 to 1000000000
    NotNegative, // 0 to 1000000000
    Share,       // 0.000001 to 1
    StartEnergy, // 0 to 1000000: a start costs at most the fuel of many minutes of engine
};

constexpr double Least = 1e-6;
constexpr double Most = 1e9;
constexpr double MostStartEnergy = 1e6;

struct NumberField {
    const char* key;
    double Car::*value;
    Rule rule;
};

// The car file's numbers, in the order a written file lists them. Each name carries its unit.
constexpr std::array<NumberField, 12> NumberFields{{
    {"mass_kg", &Car::massKg, Rule::Positive},
    {"gravity_m_per_s2", &Car::gravity, Rule::Positive},
    {"engine_power_w", &Car::enginePowerW, Rule::Positive},
    {"rolling_resistance_n", &Car::rollingResistanceN, Rule::NotNegative},
    {"air_drag_n_per_m2_s2", &Car::airDragFactor, Rule::NotNegative},
    {"engine_efficiency", &Car::engineEfficiency, Rule::Share},
    {"fuel_energy_j", &Car::fuelEnergy, Rule::Positive},
    {"motor_time_speed_kmh", &Car::motorTimeSpeedKmh, Rule::Positive},
    {"first_lap_start_speed_m_per_s", &Car::firstLapStartSpeed, Rule::Positive},
    {"flying_lap_start_speed_m_per_s", &Car::flyingLapStartSpeed, Rule::Positive},
    {"engine_start_speed_kmh", &Car::engineStartSpeedKmh, Rule::NotNegative},
    {"engine_start_energy_j", &Car::engineStartEnergyJ, Rule::StartEnergy},
}};

constexpr const char* NameKey = "name";
constexpr std::size_t MaxNameCharacters = 100;
// Far beyond any car file; keeps a wrong file (a video, a disk image) from being read whole.
constexpr std::uintmax_t MaxFileMiB = 1;

bool Holds(Rule rule, double value) {
    // NaN and the infinities fail every comparison below.
    switch (rule) {
    case Rule::Positive:
        return value >= Least && value <= Most;
    case Rule::NotNegative:
        return value >= 0.0 && value <= Most;
    case Rule::Share:
        return value >= Least && value <= 1.0;
    case Rule::StartEnergy:
        return value >= 0.0 && value <= MostStartEnergy;
    }
    return false;
}

std::string RuleText(Rule rule) {
    switch (rule) {
    case Rule::Positive:
        return "a number from 0.000001 to 1000000000";
    case Rule::NotNegative:
        return "a number from 0 to 1000000000";
    case Rule::Share:
        return "a number from 0.000001 to 1";
    case Rule::StartEnergy:
        return "a number from 0 to 1000000";
    }
    return {};
}

std::string FieldList() {
    std::string list = NameKey;
    for (const NumberField& field : NumberFields) {
        list += std::string(", ") + field.key;
    }
    return list;
}

// Characters (code points) of valid UTF-8 text; control characters count as none allowed.
bool NameFits(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    std::size_t characters = 0;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
        if ((byte & 0xc0U) != 0x80) {
            ++characters; // not a continuation byte: a new character starts
        }
    }
    return characters <= MaxNameCharacters;
}

std::string NameRule() {
    return "field " + std::string(NameKey) + " must be a text of 1 to " +
           std::to_string(MaxNameCharacters) + " characters on one line";
}

// How messages name a car file, as the circuit reader names its file.
std::string SourceName(const std::string& path) {
    return "car file \"" + ShortenedText(path, PathChars) + "\"";
}

} // namespace

std::optional<Error> CheckCar(const Car& car) {
    if (!NameFits(car.name)) {
        return Error{NameRule()};
    }
    for (const NumberField& field : NumberFields) {
        const double value = car.*field.value;
        if (!Holds(field.rule, value)) {
            return Error{"field " + std::string(field.key) + " must be " + RuleText(field.rule) +
                         ", not " + ShortestText(value)};
        }
    }
    return CheckCarStep(car);
}

Expected<Car> ParseCarJson(std::string_view text, std::string_view source) {
    const std::string where(source);
    std::set<std::string> keys;
    std::string repeated;
    const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event,
                                                 Json& parsed) {
        if (depth == 1 && event == Json::parse_event_t::key && repeated.empty() &&
            parsed.is_string() && !keys.insert(parsed.get<std::string>()).second) {
            repeated = parsed.get<std::string>();
        }
        return true;
    };
    Json json;
    try {
        json = Json::parse(text.begin(), text.end(), noteKeys);
    } catch (const Json::exception& problem) {
        return Error{where + ": not a JSON car file: " + JsonParserMessage(problem)};
    }
    if (!json.is_object()) {
        return Error{where + ": a car file holds one JSON object, not " + JsonTypeText(json)};
    }
    if (!repeated.empty()) {
        return Error{where + ": field " + QuotedText(OneLine(repeated)) + " appears twice"};
    }

    Car car;
    for (const auto& [key, value] : json.items()) {
        if (key == NameKey) {
            if (!value.is_string()) {
                return Error{where + ": " + NameRule() + ", not " + JsonTypeText(value)};
            }
            car.name = value.get<std::string>();
            if (!NameFits(car.name)) {
                return Error{where + ": " + NameRule()};
            }
            continue;
        }
        const NumberField* field = nullptr;
        for (const NumberField& known : NumberFields) {
            if (key == known.key) {
                field = &known;
            }
        }
        if (field == nullptr) {
            // A key may hold anything, line ends included: quoted as one line.
            return Error{where + ": unknown field " + QuotedText(OneLine(key)) +
                         " (the fields are " + FieldList() + ")"};
        }
        if (!value.is_number()) {
            std::string message = where;
            message += ": field " + key + " must be " + RuleText(field->rule);
            message += ", not " + JsonTypeText(value);
            return Error{message};
        }
        car.*field->value = value.get<double>() + 0.0; // -0 reads as 0
    }
    if (const std::optional<Error> problem = CheckCar(car)) {
        return Error{where + ": " + problem->message};
    }
    return car;
}

Expected<Car> ReadCarFile(const std::string& path) {
    const std::string source = SourceName(path);
    const Expected<std::string> text = ReadFileText(path, source, MaxFileMiB, "car file");
    if (!text) {
        return text.error();
    }
    return ParseCarJson(*text, source);
}

std::string CarJson(const Car& car) {
    std::string text = "{\n  \"" + std::string(NameKey) +
                       "\": " + Json(car.name).dump(-1, ' ', false, Json::error_handler_t::replace);
    for (const NumberField& field : NumberFields) {
        text += ",\n  \"" + std::string(field.key) + "\": " + ShortestText(car.*field.value);
    }
    return text + "\n}\n";
}

std::optional<Error> WriteCarFile(const std::string& path, const Car& car, bool overwrite) {
    const std::string source = SourceName(path);
    if (const std::optional<Error> problem = CheckCar(car)) {
        return Error{source + ": not written: " + problem->message};
    }
    return WriteFileText(path, source, CarJson(car), overwrite, "car file");
}

} // namespace korlan
