/*
 * Runs the front command: it parses the options and the circuit file, loads the lap and car into a
 * fresh ModGlobal state, and asks ComputeFront for the trade-off points under the chosen
 * objective. It then writes them as one JSON object on the output stream. A parse or load error
 * goes to the error stream with the usage status, and an empty front gives ExitNothingFeasible.
 */
#include "argscan.h"
#include "commands.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"

#include "car.h"
#include "lapenergy.h"
#include "modglobal.h"
#include "objective.h"
#include "racerules.h"
#include "tradeoff.h"
#include "usertext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan::cli {

namespace {

struct FrontArgs {
    std::string file;
    bool flying = false;
    std::optional<double> minSpeedKmh; // the plan's, or the race's default
    std::optional<std::string> car;
    Objective objective = Objective::Burned;
};

Expected<FrontArgs> ParseFrontArgs(const std::vector<std::string>& args) {
    FrontArgs parsed;
    const Expected<std::optional<std::string>> file =
        ScanCommandArgs("front", args,
                        {FlagOption("--flying", parsed.flying),
                         SpeedOption("front", "--min-speed", parsed.minSpeedKmh),
                         CarOption(parsed.car), ObjectiveOption("front", parsed.objective)});
    // The scan has two ways to fail: a rejected option is an error reported as it is, while a scan
    // that succeeds without any file is caught separately below.
    if (!file) {
        return file.error();
    }
    if (!*file) {
        return NoFileGiven("front");
    }
    parsed.file = **file;
    return parsed;
}

// Each point with what its lap burns, a lap on its own.
void WritePoints(std::ostream& out, const std::vector<FrontPoint>& points) {
    JsonArray list(out);
    for (const FrontPoint& point : points) {
        JsonObject json(list.item(), JsonObject::Ends::Value);
        json.key("lap_time") << point.lapTime;
        json.key("motor_distance") << point.motorDistance;
        json.key("strategy") << StrategyArray(point.strategy);
        json.key("average_speed_kmh") << JsonNumber(point.averageSpeedKmh);
        json.key("fuel") << JsonNumber(point.fuel);
        WriteLapEnergy(json, point.burn);
    }
}

} // namespace

int RunFrontCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<FrontArgs> parsed = ParseFrontArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const FrontArgs& options = *parsed;
    // LoadLapAndCar fills this state and ComputeFront reads it, so it must outlive both calls.
    const auto state = std::make_unique<ModGlobal>();
    const Expected<LapAndCar> loaded = LoadLapAndCar(options.file, options.car, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const std::int16_t lapLimit = loaded.value().lapLimit;
    // Either --flying or a loaded lap that is not a first lap makes the lap flying, and then 0
    // rather than 1 goes into ComputeFront's first field. For example, with no --flying and a
    // first lap, flying is false, 1 is passed, and "first_lap" is written as true.
    const bool flying = options.flying || !loaded.value().firstLap;
    const double minSpeedKmh = options.minSpeedKmh.value_or(loaded.value().race.minSpeedKmh);
    const TradeOffFront front = ComputeFront(
        *state, lapLimit, {flying ? 0 : 1, minSpeedKmh, loaded.value().car, options.objective});

    JsonObject json(streams.out);
    json.key("first_lap") << (flying ? "false" : "true");
    json.key("lap_limit") << lapLimit;
    // The array is nested as the value of "points" and closes before the next key is written.
    WritePoints(json.key("points"), front.points);
    json.key("objective") << JsonString(ObjectiveName(options.objective));
    // The JSON is written even when no point is feasible; only the status tells the caller so.
    return front.points.empty() ? ExitNothingFeasible : ExitOk;
}

} // namespace korlan::cli
