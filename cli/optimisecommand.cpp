/*
 * Runs the optimise command: ParseOptimiseArgs reads the options and the file, LoadLapAndCar
 * supplies the lap, car and race settings, and then either the pulse search (with --pulses) or the
 * three-point strategy search runs on the loaded ModGlobal. Both searches share a SearchControl
 * whose cancel flag is the Ctrl+C watch and whose status callback feeds the progress line when
 * --progress is given. The answer is one JSON object on the output: whether a feasible answer
 * exists, its lap's figures re-simulated on the state, the time spent and whether the result is
 * proven. The exit status separates success, no feasible answer and an interrupted search.
 */
#include "argscan.h"
#include "commands.h"
#include "interruptwatch.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"
#include "progressline.h"

#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "objective.h"
#include "optimiser.h"
#include "pulsegap.h"
#include "pulseoptimiser.h"
#include "pulseplan.h"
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
    // Unset falls back to the race settings' minimum speed.
    std::optional<double> minSpeedKmh;
    std::optional<std::string> car;
    bool progress = false; // progress lines on the error stream
    // --pulses: the most engine-on stretches of a pulse plan; `auto` is the most there are.
    std::optional<int> pulses;
    // --bound: seconds more for a lower bound on a plan of more than two pulses.
    std::optional<int> boundSeconds;
    // Burned unless the objective option sets another.
    Objective objective = Objective::Burned;
};

// The longest --bound: a day.
constexpr int MostBoundSeconds = 86400;

// "--pulses K|auto".
std::optional<Error> TakePulses(const std::string& text, std::optional<int>& into) {
    // The text goes to PulsesValue whole; its error is returned as it is, and into is then left
    // unchanged.
    const Expected<int> value = PulsesValue("optimise", text);
    if (!value) {
        return value.error();
    }
    into = *value;
    return std::nullopt;
}

Expected<OptimiseArgs> ParseOptimiseArgs(const std::vector<std::string>& args) {
    OptimiseArgs parsed;
    const Expected<std::optional<std::string>> file = ScanCommandArgs(
        "optimise", args,
        {FlagOption("--flying", parsed.flying),
         FlagOption("--progress", parsed.progress),
         SpeedOption("optimise", "--min-average", parsed.minAverageKmh),
         SpeedOption("optimise", "--min-speed", parsed.minSpeedKmh),
         CarOption(parsed.car),
         ObjectiveOption("optimise", parsed.objective),
         {"--pulses", "\"auto\" or a number of pulses",
          [&parsed](const std::string& text) { return TakePulses(text, parsed.pulses); }},
         {"--bound", "a number of seconds", [&parsed](const std::string& text) {
              // Only whole seconds from 1 to MostBoundSeconds are accepted.
              const Expected<int> value = WholeValue("optimise", "--bound", text, 1,
                                                     MostBoundSeconds, "a whole number of seconds");
              if (!value) {
                  return std::optional<Error>(value.error());
              }
              parsed.boundSeconds = *value;
              return std::optional<Error>();
          }}});
    if (!file) {
        return file.error();
    }
    // Checked after the whole scan, so the order of --bound and --pulses on the command line does
    // not matter.
    if (parsed.boundSeconds && !parsed.pulses) {
        return Error{"optimise: --bound needs --pulses (the three-point optimum is always proven)"};
    }
    // The scan gives no file name when none was given; that is an error only once the options
    // themselves have parsed.
    if (!*file) {
        return NoFileGiven("optimise");
    }
    parsed.file = **file;
    return parsed;
}

// The pulse plan of least motor distance with at most `pulses` stretches, and its lap's figures
// as the lap model gives them.
int WritePulseAnswer(Streams streams, ModGlobal& state, int lapLimit, const Car& car,
                     const OptimiseRequest& request, int pulses, double boundSeconds,
                     SearchControl& control) {
    // The timer covers only the search; the replay of the answer below is not counted in seconds.
    const auto start = std::chrono::steady_clock::now();
    const PulseResult best =
        OptimisePulses(state, lapLimit, request, pulses, control, boundSeconds);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    JsonObject json(streams.out);
    json.key("feasible") << (best.feasible ? "true" : "false");
    if (best.feasible) {
        // The plan is replayed on state so that MotorDistance and LapFigures describe the answer's
        // own lap.
        const LapRun run = SimulateLap(state, best.plan, request.firstLapBox, lapLimit, car);
        const LapFigureValues figures = LapFigures(state, car);
        json.key("pulses") << PulsesArray(best.plan);
        json.key("motor_distance") << state.MotorDistance;
        json.key("average_speed_kmh") << JsonNumber(figures.averageSpeedKmh);
        json.key("motor_time") << JsonNumber(figures.motorTime);
        json.key("fuel") << JsonNumber(figures.fuel);
        WriteLapEnergy(json, LapEnergyOf(state, best.plan, request.firstLapBox, lapLimit, car));
        // The lap time is one less than the steps run: a lap of 500 steps reports 499.
        json.key("lap_time") << run.steps - 1;
    }
    json.key("proven") << (best.proven ? "true" : "false");
    // lower_bound and gap_percent appear only when PulseGapPercent gives a gap, and the
    // burned-fuel bound is written in preference to the plain one.
    if (const std::optional<double> gap = PulseGapPercent(best)) {
        if (best.burnedLowerBound) {
            json.key("lower_bound") << JsonNumber(*best.burnedLowerBound);
        } else {
            json.key("lower_bound") << *best.lowerBound;
        }
        json.key("gap_percent") << JsonNumber(*gap);
    } else {
        json.key("lower_bound") << "null";
        json.key("gap_percent") << "null";
    }
    json.key("seconds") << JsonNumber(seconds.count());
    // An interrupted search exits with ExitInterrupted whether or not it found a plan; the JSON
    // already written stays on the output.
    if (best.cancelled) {
        streams.err << "korlan-lap: optimise interrupted: "
                    << (best.feasible ? "the best plan found so far, not proven the least"
                                      : "no plan found so far")
                    << '\n';
        return ExitInterrupted;
    }
    return best.feasible ? ExitOk : ExitNothingFeasible;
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
    // Box 1 is a first lap; --flying, or a plan saved for a flying lap, gives 0.
    const int firstLapBox = options.flying || !loaded.value().firstLap ? 0 : 1;
    const RaceSettings& race = loaded.value().race;
    // An option given on the command line overrides the race settings of the plan or the circuit's
    // defaults.
    const double minAverageKmh = options.minAverageKmh.value_or(race.minAverageKmh);
    const double minSpeedKmh = options.minSpeedKmh.value_or(race.minSpeedKmh);

    SearchControl control;
    // Ctrl+C reaches the search only through this flag; the status callback is set only with
    // --progress.
    control.cancel = &InterruptWatch::flag();
    ProgressLine progress(streams.err, "optimise");
    if (options.progress) {
        control.status = [&progress](const SearchStatus& status) { progress.Report(status); };
    }
    // Without --bound, the pulse search is given 0 extra seconds.
    if (options.pulses) {
        return WritePulseAnswer(streams, *state, lapLimit, car,
                                {firstLapBox, minAverageKmh, minSpeedKmh, car, options.objective},
                                *options.pulses, options.boundSeconds.value_or(0), control);
    }
    const auto start = std::chrono::steady_clock::now();
    const OptimiseResult best =
        Optimise(*state, lapLimit,
                 {firstLapBox, minAverageKmh, minSpeedKmh, car, options.objective}, control);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

    JsonObject json(streams.out);
    json.key("feasible") << (best.feasible ? "true" : "false");
    if (best.feasible) {
        // The answer's lap as the window would run it: the state is as loaded, nothing has
        // run on it (the search only reads the tables).
        StoreStrategy(*state, best.strategy);
        // Runs the stored strategy on state, which FigureTexts and LapEnergyOf then read.
        SimulateLap(*state, firstLapBox, lapLimit, car);
        WriteStrategy(json, best.strategy);
        WriteLapFigures(json, FigureTexts(*state, best.strategy, car),
                        LapEnergyOf(*state, best.strategy, firstLapBox, lapLimit, car));
    }
    json.key("strategies_covered") << best.strategiesCovered;
    json.key("seconds") << JsonNumber(seconds.count());
    // Proven: the search ran to its end, so the answer (or that there is none) is exact.
    json.key("proven") << (best.cancelled ? "false" : "true");
    json.key("objective") << JsonString(ObjectiveName(options.objective));
    // Same exit rules as the pulse answer: an interruption is reported first, then whether
    // anything was feasible.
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
