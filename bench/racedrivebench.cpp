#include "defaultlap.h"
#include "lapenergy.h"
#include "pulserace.h"
#include "racedrive.h"
#include "raceplan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korlan {

namespace {

// The fuel a plan's laps burn each on its own, every flying lap from the car's flying speed
// with the engine off at its line: what the race of the engine-on distance counted.
double BurnedLapByLap(const DefaultLap& lap, const RacePlan& plan, bool pulses,
                      const RaceRequest& request) {
    double seconds = 0.0;
    int starts = 0;
    const std::vector<RaceLap> laps = LapsOf(plan);
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const LapStart start{
            i == 0 ? request.car.firstLapStartSpeed : request.car.flyingLapStartSpeed, false};
        if (const auto driven =
                DriveRaceLap(lap.track, lap.lapLimit, laps[i], pulses, i == 0, start, request)) {
            seconds += driven->engineOnSeconds;
            starts += driven->engineStarts;
        }
    }
    return FuelBurned(request.car, seconds, starts);
}

// The race of the default circuit at its rules (6 laps, 25 km/h on average, 15 km/h once
// reached), fronts and all. Args: the most pulses (0: the race of strategies; 8 as --pulses
// auto) and the objective (0: fuel burned, the race as one drive; 1: engine-on distance, each
// lap on its own). Goal: the drive within 2 s, within 10 s with --pulses auto.
void BM_RaceDrive(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    const int pulses = static_cast<int>(bench.range(0));
    RaceRequest request;
    request.objective = bench.range(1) == 0 ? Objective::Burned : Objective::Figure;
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = pulses == 0 ? PlanRace(lap->track, lap->lapLimit, request)
                           : PlanPulseRace(lap->track, lap->lapLimit, request, pulses);
        benchmark::DoNotOptimize(plan);
    }
    const bool drive = request.objective == Objective::Burned;
    const RacePlan asOneRace =
        DriveRace(lap->track, lap->lapLimit, LapsOf(plan), pulses > 0, request);
    bench.counters["fuel_burned"] =
        drive ? plan.fuelBurned : BurnedLapByLap(*lap, plan, pulses > 0, request);
    bench.counters["as_one_race"] = asOneRace.feasible ? asOneRace.fuelBurned : -1.0;
    bench.counters["engine_on_s"] = static_cast<double>(plan.engineOnSeconds);
    bench.counters["motor_distance"] = static_cast<double>(plan.motorDistance);
    bench.counters["race_time"] = static_cast<double>(plan.raceTime);
    double slowest = plan.firstLap.endSpeed;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        slowest = std::min(slowest, group.lap.startSpeed);
    }
    bench.counters["slowest_crossing_kmh"] = slowest * 3.6;
    bench.SetLabel(plan.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_RaceDrive)
    ->ArgNames({"pulses", "figure"})
    ->ArgsProduct({{0, 8}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
