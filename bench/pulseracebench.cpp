#include "modglobal.h"
#include "pulserace.h"
#include "raceplan.h"
#include "tracktables.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korlan {

namespace {

// The race of the default circuit at its rules (6 laps, 25 km/h on average, 15 km/h once
// reached), fronts and all. Arg: the most pulses (0: the race of strategies; 2; 8 as --pulses
// auto). Goal: auto within a few seconds.
void BM_PulseRace(benchmark::State& bench) {
    const auto state = std::make_unique<ModGlobal>();
    if (LoadCircuit(KORLAN_DEFAULT_CIRCUIT, *state)) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    const Expected<SliderRange> range = SliderRangeFor(LapLength(*state));
    if (!range) {
        bench.SkipWithError("the default circuit has no slider range");
        return;
    }
    const int pulses = static_cast<int>(bench.range(0));
    const RaceRequest request;
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = pulses == 0 ? PlanRace(*state, range.value().maximum, request)
                           : PlanPulseRace(*state, range.value().maximum, request, pulses);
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
