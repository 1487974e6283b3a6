#include "commands.h"
#include "json.h"

#include "lapfigures.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "optimiser.h"
#include "tracktables.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korlan::cli {

namespace {

struct OptimiseArgs {
    std::string file;
    bool flying = false;
    double minAverageKmh = 0.0;
    double minSpeedKmh = 0.0;
};

// A speed in km/h as given on the command line: a plain decimal number, 0 or more.
Expected<double> SpeedValue(const std::string& option, const std::string& text) {
    double value = 0.0;
    const char* end = std::to_address(text.end());
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc() || stop != end || !std::isfinite(value)) {
        return Error{"optimise: " + option + " needs a speed in km/h, not '" + text + "'"};
    }
    if (value < 0.0) {
        return Error{"optimise: " + option + " must be 0 or more, not '" + text + "'"};
    }
    return value + 0.0; // -0 reads as 0
}

// FILE and the options in any order; "--" ends the options so that a file may start with "-".
Expected<OptimiseArgs> ParseOptimiseArgs(const std::vector<std::string>& args) {
    OptimiseArgs parsed;
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--flying") {
            parsed.flying = true;
        } else if (!optionsEnded && (arg == "--min-average" || arg == "--min-speed")) {
            if (i + 1 == args.size()) {
                return Error{"optimise: " + arg + " needs a speed in km/h after it"};
            }
            const Expected<double> value = SpeedValue(arg, args[++i]);
            if (!value) {
                return value.error();
            }
            (arg == "--min-average" ? parsed.minAverageKmh : parsed.minSpeedKmh) = *value;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return Error{"optimise: unknown option '" + arg + "' (try --help)"};
        } else if (haveFile) {
            return Error{"optimise: unexpected argument '" + arg + "' after FILE"};
        } else {
            parsed.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile) {
        return Error{"optimise: no circuit FILE given (try --help)"};
    }
    return parsed;
}

void WriteCaptions(std::ostream& out, const LapFigureValues& figures, const OptimiseResult& best) {
    const std::array<std::pair<const char*, std::string>, 7> captions{{
        {"lblASpeed", AverageSpeedCaption(figures.averageSpeedKmh)},
        {"Label18fuel", FuelCaption(figures.fuel)},
        {"Label18time", MotorTimeCaption(figures.motorTime)},
        {"Label18", TotalKmsCaption(figures.totalKms)},
        {"lblDeactivation1km", KilometreCaption(best.deactivation1)},
        {"lblActivation2km", KilometreCaption(best.activation2)},
        {"lblDeactivation2km", KilometreCaption(best.deactivation2)},
    }};
    out << '{';
    bool first = true;
    for (const auto& [label, text] : captions) {
        out << (first ? "" : ", ") << JsonString(label) << ": " << JsonString(text);
        first = false;
    }
    out << '}';
}

} // namespace

int RunOptimiseCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<OptimiseArgs> parsed = ParseOptimiseArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const OptimiseArgs& options = *parsed;
    const auto state = std::make_unique<ModGlobal>();
    if (const auto problem = LoadCircuit(options.file, *state)) {
        return Fail(streams, problem->message);
    }
    const Expected<SliderRange> range = SliderRangeFor(LapLength(*state));
    if (!range) {
        return Fail(streams, range.error().message);
    }
    const int lapLimit = range.value().maximum;
    const int firstLapBox = options.flying ? 0 : 1;

    const auto start = std::chrono::steady_clock::now();
    const OptimiseResult best =
        Optimise(*state, lapLimit, {firstLapBox, options.minAverageKmh, options.minSpeedKmh});
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    JsonObject json(streams.out);
    json.key("feasible") << (best.feasible ? "true" : "false");
    if (best.feasible) {
        // The answer's lap as the window would run it: the state is as loaded, nothing has
        // run on it (the search only reads the tables).
        state->Deactivation1 = best.deactivation1;
        state->Activation2 = best.activation2;
        state->Deactivation2 = best.deactivation2;
        SimulateLap(*state, firstLapBox, lapLimit);
        const LapFigureValues figures = LapFigures(*state);
        json.key("strategy") << '[' << best.deactivation1 << ", " << best.activation2 << ", "
                             << best.deactivation2 << ']';
        json.key("motor_distance") << static_cast<std::int32_t>(state->MotorDistance);
        json.key("average_speed_kmh") << JsonNumber(figures.averageSpeedKmh);
        json.key("motor_time") << JsonNumber(figures.motorTime);
        json.key("fuel") << JsonNumber(figures.fuel);
        json.key("total_kms") << JsonNumber(figures.totalKms);
        WriteCaptions(json.key("captions"), figures, best);
    }
    json.key("strategies_covered") << best.strategiesCovered;
    json.key("seconds") << JsonNumber(seconds.count());
    return best.feasible ? ExitOk : ExitNothingFeasible;
}

} // namespace korlan::cli
