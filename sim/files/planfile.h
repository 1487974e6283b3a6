#pragma once

#include "car.h"
#include "expected.h"
#include "modglobal.h"
#include "racerules.h"
#include "strategy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// A team's work in one file: the circuit (its file's content, read by the circuit reader), the
// car, the strategy, the kind of lap and the race.
struct Plan {
    std::string name;
    std::string circuitName;
    std::string circuitText;
    Car car;
    Strategy strategy;
    bool firstLap = true;
    RaceSettings race;

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The version of the plan file this program writes and the newest it reads.
inline constexpr int PlanFileVersion = 1;

// The plan file: one JSON object
//   {"korlan_plan": 1, "name", "circuit": {"name", "text"}, "car": {the car file's fields},
//    "strategy": [D1, A2, D2], "first_lap": true|false,
//    "race": {"laps", "min_average_kmh", "min_speed_kmh"}}
// Keys it does not know are passed over (a later version may add some); a missing "name" is
// `defaultName`, a missing "first_lap" or race value keeps the race's default. A plan of a newer
// version, a broken circuit, a car that breaks the car rules or a strategy out of the lap's
// range is refused with one line naming `source` and the part.
Expected<Plan> ParsePlanJson(std::string_view text, std::string_view source,
                             const std::string& defaultName);
// Names the file as `plan file "PATH"`; the plan's name defaults to the file's base name.
Expected<Plan> ReadPlanFile(const std::string& path);

// The first part of the plan that breaks its rules, as ParsePlanJson words it.
std::optional<Error> CheckPlan(const Plan& plan);

// The plan as a plan file's text, every number written so that it reads back the same.
std::string PlanJson(const Plan& plan);

// Writes the plan file atomically; an existing file is replaced only when `overwrite` is set.
std::optional<Error> WritePlanFile(const std::string& path, const Plan& plan, bool overwrite);

// Loads the plan's circuit into `state` as LoadCircuit loads a circuit file, and gives the lap
// limit (the last strategy slider's maximum); on an Error the state is untouched.
Expected<std::int16_t> LoadPlanLap(const Plan& plan, ModGlobal& state);

// True when `path` names a plan file by its extension (.korlan, any case).
bool IsPlanFilePath(std::string_view path);

} // namespace korlan
