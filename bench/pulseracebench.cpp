#include "defaultlap.h"
#include "pulserace.h"
#include "raceplan.h"

#include <benchmark/benchmark.h>

namespace korlan {

namespace {

// The race of the default circuit at its rules (6 laps, 25 km/h on average, 15 km/h once
// reached), fronts and all. Arg: the most pulses (0: the race of strategies; 2; 8 as --pulses
// auto). Goal: auto within a few seconds.
void BM_PulseRace(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    const int pulses = static_cast<int>(bench.range(0));
    const RaceRequest request;
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = pulses == 0 ? PlanRace(lap->track, lap->lapLimit, request)
                           : PlanPulseRace(lap->track, lap->lapLimit, request, pulses);
        benchmark::DoNotOptimize(plan);
    }
    bench.counters["motor_distance"] = static_cast<double>(plan.motorDistance);
    bench.counters["race_time"] = static_cast<double>(plan.raceTime);
    bench.SetLabel(plan.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_PulseRace)
    ->ArgNames({"pulses"})
    ->Arg(0)
    ->Arg(2)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
