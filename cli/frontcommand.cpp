#include "commands.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"

#include "modglobal.h"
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

// As in optimise: a sensible speed once reached.
constexpr double DefaultMinSpeedKmh = 15.0;

struct FrontArgs {
    std::string file;
    bool flying = false;
    double minSpeedKmh = DefaultMinSpeedKmh;
    std::optional<std::string> car;
};

// FILE and the options in any order; "--" ends the options so that a file may start with "-".
Expected<FrontArgs> ParseFrontArgs(const std::vector<std::string>& args) {
    FrontArgs parsed;
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--flying") {
            parsed.flying = true;
        } else if (!optionsEnded && arg == "--min-speed") {
            if (!hasValue) {
                return Error{"front: --min-speed needs a speed in km/h after it"};
            }
            const Expected<double> value = SpeedValue("front", arg, args[++i]);
            if (!value) {
                return value.error();
            }
            parsed.minSpeedKmh = *value;
        } else if (!optionsEnded && arg == "--car") {
            if (!hasValue) {
                return Error{"front: --car needs a car FILE after it"};
            }
            parsed.car = args[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return Error{"front: unknown option " + QuotedText(arg) + " (try --help)"};
        } else if (haveFile) {
            return Error{"front: unexpected argument " + QuotedText(arg) + " after FILE"};
        } else {
            parsed.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile) {
        return Error{"front: no circuit FILE given (try --help)"};
    }
    return parsed;
}

// The points on one line: written by hand, as a nested JsonObject would end the line.
void WritePoints(std::ostream& out, const std::vector<FrontPoint>& points) {
    out << '[';
    bool first = true;
    for (const FrontPoint& point : points) {
        out << (first ? "" : ", ") << "{\"lap_time\": " << point.lapTime
            << ", \"motor_distance\": " << point.motorDistance << ", \"strategy\": ["
            << point.strategy.deactivation1 << ", " << point.strategy.activation2 << ", "
            << point.strategy.deactivation2
            << "], \"average_speed_kmh\": " << JsonNumber(point.averageSpeedKmh)
            << ", \"fuel\": " << JsonNumber(point.fuel) << '}';
        first = false;
    }
    out << ']';
}

} // namespace

int RunFrontCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<FrontArgs> parsed = ParseFrontArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const FrontArgs& options = *parsed;
    const auto state = std::make_unique<ModGlobal>();
    const Expected<std::int16_t> loaded = LoadLap(options.file, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const Expected<Car> car = LoadCar(options.car);
    if (!car) {
        return Fail(streams, car.error().message);
    }
    const std::int16_t lapLimit = *loaded;
    const TradeOffFront front =
        ComputeFront(*state, lapLimit, {options.flying ? 0 : 1, options.minSpeedKmh, *car});

    JsonObject json(streams.out);
    json.key("first_lap") << (options.flying ? "false" : "true");
    json.key("lap_limit") << lapLimit;
    WritePoints(json.key("points"), front.points);
    return front.points.empty() ? ExitNothingFeasible : ExitOk;
}

} // namespace korlan::cli
