#include "commands.h"
#include "interruptwatch.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"
#include "progressline.h"

#include "lapsimulation.h"
#include "modglobal.h"
#include "optimiser.h"
#include "strategytext.h"
#include "usertext.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan::cli {

namespace {

// The optimiser dialog's limits: the usual race rule and a sensible speed once reached.
constexpr double DefaultMinAverageKmh = 25.0;
constexpr double DefaultMinSpeedKmh = 15.0;

struct OptimiseArgs {
    std::string file;
    bool flying = false;
    double minAverageKmh = DefaultMinAverageKmh;
    double minSpeedKmh = DefaultMinSpeedKmh;
    std::optional<std::string> car;
    bool progress = false; // progress lines on the error stream
};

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
        } else if (!optionsEnded && arg == "--progress") {
            parsed.progress = true;
        } else if (!optionsEnded && (arg == "--min-average" || arg == "--min-speed")) {
            if (i + 1 == args.size()) {
                return Error{"optimise: " + arg + " needs a speed in km/h after it"};
            }
            const Expected<double> value = SpeedValue("optimise", arg, args[++i]);
            if (!value) {
                return value.error();
            }
            (arg == "--min-average" ? parsed.minAverageKmh : parsed.minSpeedKmh) = *value;
        } else if (!optionsEnded && arg == "--car") {
            if (i + 1 == args.size()) {
                return Error{"optimise: --car needs a car FILE after it"};
            }
            parsed.car = args[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return Error{"optimise: unknown option " + QuotedText(arg) + " (try --help)"};
        } else if (haveFile) {
            return Error{"optimise: unexpected argument " + QuotedText(arg) + " after FILE"};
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

} // namespace

int RunOptimiseCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<OptimiseArgs> parsed = ParseOptimiseArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const OptimiseArgs& options = *parsed;
    // From here on Ctrl+C stops the search and keeps the best found so far, unproven.
    const InterruptWatch interrupt;
    const auto state = std::make_unique<ModGlobal>();
    const Expected<std::int16_t> loaded = LoadLap(options.file, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const int lapLimit = *loaded;
    const int firstLapBox = options.flying ? 0 : 1;
    const Expected<Car> car = LoadCar(options.car);
    if (!car) {
        return Fail(streams, car.error().message);
    }

    SearchControl control;
    control.cancel = &InterruptWatch::flag();
    ProgressLine progress(streams.err, "optimise");
    if (options.progress) {
        control.status = [&progress](const SearchStatus& status) { progress.Report(status); };
    }
    const auto start = std::chrono::steady_clock::now();
    const OptimiseResult best = Optimise(
        *state, lapLimit, {firstLapBox, options.minAverageKmh, options.minSpeedKmh, *car}, control);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    JsonObject json(streams.out);
    json.key("feasible") << (best.feasible ? "true" : "false");
    if (best.feasible) {
        // The answer's lap as the window would run it: the state is as loaded, nothing has
        // run on it (the search only reads the tables).
        StoreStrategy(*state, best.strategy);
        SimulateLap(*state, firstLapBox, lapLimit, *car);
        WriteStrategy(json, best.strategy);
        WriteLapFigures(json, FigureTexts(*state, best.strategy, *car));
    }
    json.key("strategies_covered") << best.strategiesCovered;
    json.key("seconds") << JsonNumber(seconds.count());
    // Proven: the search ran to its end, so the answer (or that there is none) is exact.
    json.key("proven") << (best.cancelled ? "false" : "true");
    if (best.cancelled) {
        streams.err << "korlan-lap: optimise interrupted: "
                    << (best.feasible ? "the best strategy found so far, not proven the least"
                                      : "no strategy found so far")
                    << '\n';
        return ExitInterrupted;
    }
    return best.feasible ? ExitOk : ExitNothingFeasible;
}

} // namespace korlan::cli
