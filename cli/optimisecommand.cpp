#include "argscan.h"
#include "commands.h"
#include "interruptwatch.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"
#include "progressline.h"

#include "lapsimulation.h"
#include "modglobal.h"
#include "optimiser.h"
#include "racerules.h"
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

struct OptimiseArgs {
    std::string file;
    bool flying = false;
    std::optional<double> minAverageKmh; // the plan's, or the race's default
    std::optional<double> minSpeedKmh;
    std::optional<std::string> car;
    bool progress = false; // progress lines on the error stream
};

Expected<OptimiseArgs> ParseOptimiseArgs(const std::vector<std::string>& args) {
    OptimiseArgs parsed;
    const Expected<std::optional<std::string>> file = ScanCommandArgs(
        "optimise", args,
        {FlagOption("--flying", parsed.flying), FlagOption("--progress", parsed.progress),
         SpeedOption("optimise", "--min-average", parsed.minAverageKmh),
         SpeedOption("optimise", "--min-speed", parsed.minSpeedKmh), CarOption(parsed.car)});
    if (!file) {
        return file.error();
    }
    if (!*file) {
        return NoFileGiven("optimise");
    }
    parsed.file = **file;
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
    const Expected<LapAndCar> loaded = LoadLapAndCar(options.file, options.car, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const int lapLimit = loaded.value().lapLimit;
    const Car& car = loaded.value().car;
    const int firstLapBox = options.flying || !loaded.value().firstLap ? 0 : 1;
    const RaceSettings& race = loaded.value().race;
    const double minAverageKmh = options.minAverageKmh.value_or(race.minAverageKmh);
    const double minSpeedKmh = options.minSpeedKmh.value_or(race.minSpeedKmh);

    SearchControl control;
    control.cancel = &InterruptWatch::flag();
    ProgressLine progress(streams.err, "optimise");
    if (options.progress) {
        control.status = [&progress](const SearchStatus& status) { progress.Report(status); };
    }
    const auto start = std::chrono::steady_clock::now();
    const OptimiseResult best =
        Optimise(*state, lapLimit, {firstLapBox, minAverageKmh, minSpeedKmh, car}, control);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    JsonObject json(streams.out);
    json.key("feasible") << (best.feasible ? "true" : "false");
    if (best.feasible) {
        // The answer's lap as the window would run it: the state is as loaded, nothing has
        // run on it (the search only reads the tables).
        StoreStrategy(*state, best.strategy);
        SimulateLap(*state, firstLapBox, lapLimit, car);
        WriteStrategy(json, best.strategy);
        WriteLapFigures(json, FigureTexts(*state, best.strategy, car));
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
