/*
 * Runs the race command: parses the options, loads circuit and car into a fresh ModGlobal, and
 * builds a RaceRequest in which each option left out falls back to the race settings loaded with
 * the circuit. The race is then planned with strategies, or with pulse plans when --pulses is
 * given, through a SearchControl that carries the progress callback and, for pulse plans, the
 * Ctrl+C flag. The plan is written as one JSON object, and the exit code tells apart a feasible
 * plan, none, and an interrupted search.
 */
#include "argscan.h"
#include "commands.h"
#include "interruptwatch.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"
#include "progressline.h"

#include "modglobal.h"
#include "objective.h"
#include "pulserace.h"
#include "raceenergy.h"
#include "raceplan.h"
#include "racerules.h"
#include "usertext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan::cli {

namespace {

// Upper bound of --laps; the lower bound is 1.
constexpr int MostLaps = 1000;

// Options left unset stay empty so that RunRaceCommand can fill them from the race settings.
struct RaceArgs {
    std::string file;
    std::optional<int> laps; // the plan's, or the race's default
    std::optional<double> minAverageKmh;
    std::optional<double> minSpeedKmh;
    std::optional<std::string> car;
    bool progress = false;     // progress lines on the error stream
    std::optional<int> pulses; // --pulses: pulse plans of at most this many stretches
    Objective objective = Objective::Burned;
};

// The option callbacks capture parsed by reference and write into it while ScanCommandArgs runs;
// the scan yields the one positional FILE, or nothing when none was given.
Expected<RaceArgs> ParseRaceArgs(const std::vector<std::string>& args) {
    RaceArgs parsed;
    const CommandOption laps{
        "--laps", "a number of laps", [&parsed](const std::string& text) -> std::optional<Error> {
            const Expected<int> value =
                WholeValue("race", "--laps", text, 1, MostLaps, "a whole number of laps");
            if (!value) {
                return value.error();
            }
            parsed.laps = *value;
            return std::nullopt;
        }};
    const CommandOption pulses{"--pulses", "\"auto\" or a number of pulses",
                               [&parsed](const std::string& text) -> std::optional<Error> {
                                   const Expected<int> value = PulsesValue("race", text);
                                   if (!value) {
                                       return value.error();
                                   }
                                   parsed.pulses = *value;
                                   return std::nullopt;
                               }};
    const Expected<std::optional<std::string>> file =
        ScanCommandArgs("race", args,
                        {SpeedOption("race", "--min-average", parsed.minAverageKmh),
                         SpeedOption("race", "--min-speed", parsed.minSpeedKmh), laps,
                         CarOption(parsed.car), FlagOption("--progress", parsed.progress), pulses,
                         ObjectiveOption("race", parsed.objective)});
    if (!file) {
        return file.error();
    }
    // Options alone, such as "race --laps 3", are refused here.
    if (!*file) {
        return NoFileGiven("race");
    }
    parsed.file = **file;
    return parsed;
}

// A lap of a race planned with pulse plans shows its plan instead of a strategy.
void WriteLapFields(JsonObject& json, const RaceLap& lap, const LapEnergy& energy, bool pulses) {
    if (pulses) {
        json.key("pulses") << PulsesArray(lap.pulses);
    } else {
        json.key("strategy") << StrategyArray(lap.strategy);
    }
    json.key("lap_time") << lap.lapTime;
    json.key("motor_distance") << lap.motorDistance;
    json.key("fuel") << JsonNumber(lap.fuel);
    // A race driven as one drive: where the lap crosses its start line and its end.
    if (lap.startSpeed > 0.0) {
        // Speeds are in m/s; times 3.6 gives km/h, so 10 m/s is written as 36.
        json.key("start_speed_kmh") << JsonNumber(lap.startSpeed * 3.6);
        json.key("end_speed_kmh") << JsonNumber(lap.endSpeed * 3.6);
    }
    WriteLapEnergy(json, energy);
}

void WriteLap(std::ostream& out, const RaceLap& lap, const LapEnergy& energy, bool pulses) {
    JsonObject json(out, JsonObject::Ends::Value);
    WriteLapFields(json, lap, energy, pulses);
}

// The flying laps as a list of groups, each with its count of laps and what its first lap
// burns after the lap before it (`laps`: every lap's, lap 1 first).
void WriteGroups(std::ostream& out, const std::vector<RaceLapGroup>& groups,
                 const std::vector<LapEnergy>& laps, bool pulses) {
    JsonArray list(out);
    // laps[0] belongs to the first lap, written on its own, so the flying laps start at index 1;
    // each group moves on by its count, so groups of 3 and 2 laps read laps[1] and laps[4]. laps
    // needs an entry for the first lap of every group.
    std::size_t first = 1;
    for (const RaceLapGroup& group : groups) {
        JsonObject json(list.item(), JsonObject::Ends::Value);
        json.key("count") << group.count;
        WriteLapFields(json, group.lap, laps[first], pulses);
        first += static_cast<std::size_t>(group.count);
    }
}

} // namespace

int RunRaceCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<RaceArgs> parsed = ParseRaceArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const RaceArgs& options = *parsed;
    // One state passed to loading, to planning and to the energy figures, in that order.
    const auto state = std::make_unique<ModGlobal>();
    const Expected<LapAndCar> loaded = LoadLapAndCar(options.file, options.car, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const RaceSettings& race = loaded.value().race;
    // A command-line option wins over the race's own setting: without --laps, race.laps is used.
    const RaceRequest request{
        options.laps.value_or(race.laps), options.minAverageKmh.value_or(race.minAverageKmh),
        options.minSpeedKmh.value_or(race.minSpeedKmh), loaded.value().car, options.objective};

    SearchControl control;
    ProgressLine progress(streams.err, "race");
    // The pulse race tells the best race so far; the race of strategies only how far it is.
    if (options.progress && options.pulses) {
        // Status reports carry the best motor distance so far, so the pulse race's lines show it.
        control.status = [&progress](const SearchStatus& status) { progress.Report(status); };
    } else if (options.progress) {
        control.progress = [&progress](double fraction) {
            // Fraction 1.0 is dropped here because the final line is written after planning, with
            // the plan's motor distance.
            if (fraction < 1.0) { // the end comes with the plan
                progress.Report({fraction, {}});
            }
        };
    }
    // With pulse plans Ctrl+C stops the searches and keeps the best plan of the laps found.
    std::optional<InterruptWatch> interrupt;
    // Only pulse plans can be cancelled; the watch lives to the end of the function, so the flag
    // stays valid while the plan is searched.
    if (options.pulses) {
        interrupt.emplace();
        control.cancel = &InterruptWatch::flag();
    }
    const bool pulses = options.pulses.has_value();
    const RacePlan plan =
        pulses ? PlanPulseRace(*state, loaded.value().lapLimit, request, *options.pulses, control)
               : PlanRace(*state, loaded.value().lapLimit, request, control);

    // The closing line of the strategy race; for pulse plans the search itself reports 100%.
    if (options.progress && !pulses && !plan.cancelled) {
        progress.Report({1.0, plan.feasible ? std::optional(plan.motorDistance) : std::nullopt});
    }

    JsonObject json(streams.out);
    // Written as the bare words true or false.
    json.key("feasible") << (plan.feasible ? "true" : "false");
    json.key("laps") << plan.laps;
    if (pulses) {
        // The --pulses value as read; "auto" shows as AutomaticPulses.
        json.key("pulses_most") << *options.pulses;
    }
    json.key("race_distance") << JsonNumber(plan.raceDistance);
    json.key("time_limit") << JsonNumber(plan.timeLimit); // null: no minimum average
    if (plan.feasible) {
        // Energies are only worked out for a feasible plan; energy.laps holds one entry per lap,
        // the first lap at the front, as WriteGroups expects.
        const RaceEnergy energy =
            RaceEnergyOf(*state, plan, loaded.value().lapLimit, request.car, pulses);
        WriteLap(json.key("first_lap"), plan.firstLap, energy.laps.front(), pulses);
        WriteGroups(json.key("flying_laps"), plan.flyingLaps, energy.laps, pulses);
        json.key("race_time") << plan.raceTime;
        json.key("race_average_kmh") << JsonNumber(plan.raceAverageKmh);
        json.key("motor_distance") << plan.motorDistance;
        json.key("fuel") << JsonNumber(plan.fuel);
        json.key("fuel_per_km") << JsonNumber(plan.fuelPerKm);
        WriteLapEnergy(json, energy.total);
    }
    // The JSON is already on the output, so an interrupted race still leaves its best plan there,
    // and the interrupted exit code takes precedence over feasibility.
    if (plan.cancelled) {
        streams.err << "korlan-lap: race interrupted: "
                    << (plan.feasible ? "the best plan of the laps found so far"
                                      : "no plan found so far")
                    << '\n';
        return ExitInterrupted;
    }
    return plan.feasible ? ExitOk : ExitNothingFeasible;
}

} // namespace korlan::cli
