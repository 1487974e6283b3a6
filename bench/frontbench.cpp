#include "modglobal.h"
#include "raceplan.h"
#include "tracktables.h"
#include "tradeoff.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korlan {
namespace {

// The default circuit with its tables, loaded once; nullptr when the file is unusable.
const ModGlobal* DefaultTrack() {
    static const std::unique_ptr<ModGlobal> state = [] {
        auto loaded = std::make_unique<ModGlobal>();
        if (LoadCircuit(KORLAN_DEFAULT_CIRCUIT, *loaded)) {
            loaded.reset();
        }
        return loaded;
    }();
    return state.get();
}

// Both trade-off fronts of the default circuit (first lap and flying lap) at the usual 15 km/h
// minimum speed, one after the other, as the race plan needs them. Arg: search threads.
void BM_BothFronts(benchmark::State& bench) {
    const ModGlobal* track = DefaultTrack();
    const Expected<SliderRange> range =
        track != nullptr ? SliderRangeFor(LapLength(*track)) : Expected<SliderRange>(Error{});
    if (!range) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    SearchControl control;
    control.threads = static_cast<int>(bench.range(0));
    TradeOffFront first;
    TradeOffFront flying;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        first = ComputeFront(*track, range.value().maximum, {1, 15.0, Car{}}, control);
        flying = ComputeFront(*track, range.value().maximum, {0, 15.0, Car{}}, control);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(flying);
    }
    bench.counters["steps"] = static_cast<double>(first.stepsSimulated + flying.stepsSimulated);
    bench.counters["first_points"] = static_cast<double>(first.points.size());
    bench.counters["flying_points"] = static_cast<double>(flying.points.size());
}

BENCHMARK(BM_BothFronts)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The race plan of the default circuit with its defaults (6 laps, 25 km/h, 15 km/h once
// reached): both fronts, then the plan. Arg: search threads.
void BM_RacePlan(benchmark::State& bench) {
    const ModGlobal* track = DefaultTrack();
    const Expected<SliderRange> range =
        track != nullptr ? SliderRangeFor(LapLength(*track)) : Expected<SliderRange>(Error{});
    if (!range) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    SearchControl control;
    control.threads = static_cast<int>(bench.range(0));
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = PlanRace(*track, range.value().maximum, RaceRequest{}, control);
        benchmark::DoNotOptimize(plan);
    }
    bench.counters["motor_distance"] = static_cast<double>(plan.motorDistance);
    bench.counters["race_time"] = static_cast<double>(plan.raceTime);
    bench.SetLabel(plan.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_RacePlan)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
