#include "defaultlap.h"
#include "longlap.h"
#include "modglobal.h"
#include "raceplan.h"
#include "tracktables.h"
#include "tradeoff.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korlan {
namespace {

// Both trade-off fronts of the default circuit (first lap and flying lap) at the usual 15 km/h
// minimum speed, one after the other, as the race plan needs them. Arg: search threads.
void BM_BothFronts(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    SearchControl control;
    control.threads = static_cast<int>(bench.range(0));
    TradeOffFront first;
    TradeOffFront flying;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        first = ComputeFront(lap->track, lap->lapLimit, {1, 15.0, Car{}}, control);
        flying = ComputeFront(lap->track, lap->lapLimit, {0, 15.0, Car{}}, control);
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
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    SearchControl control;
    control.threads = static_cast<int>(bench.range(0));
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = PlanRace(lap->track, lap->lapLimit, RaceRequest{}, control);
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

// Hilly laps: the default circuit scaled to 10 km and to 32.7 km, its slopes kept. Both fronts
// (first lap and flying lap) and the race plan of 6 laps at 25 km/h, as `front` and
// `race --laps 6` run them, on every processor. Args: the lap in metres, the minimum speed in
// km/h (0 = none) and, for a front, the "First Lap" box.
struct HillyLap {
    std::unique_ptr<ModGlobal> track;
    int lapLimit = 0;
};

HillyLap MakeHillyLap(benchmark::State& bench) {
    HillyLap lap{LongLap(CastelletSlopes, static_cast<double>(bench.range(0))), 0};
    const Expected<SliderRange> range =
        lap.track ? SliderRangeFor(LapLength(*lap.track)) : Expected<SliderRange>(Error{});
    if (!range) {
        bench.SkipWithError("the default circuit cannot be loaded");
        lap.track.reset();
        return lap;
    }
    lap.lapLimit = range.value().maximum;
    return lap;
}

// Fronts: the last arg is the objective (0 the fuel burned, 1 the engine-on distance). Goals:
// 1 s at 10 km, 10 s at 32.7 km.
void BM_HillyFront(benchmark::State& bench) {
    const HillyLap lap = MakeHillyLap(bench);
    if (!lap.track) {
        return;
    }
    const auto minSpeedKmh = static_cast<double>(bench.range(1));
    const auto firstLapBox = static_cast<int>(bench.range(2));
    const Objective objective = bench.range(3) == 0 ? Objective::Burned : Objective::Figure;
    TradeOffFront front;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        front =
            ComputeFront(*lap.track, lap.lapLimit, {firstLapBox, minSpeedKmh, Car{}, objective});
        benchmark::DoNotOptimize(front);
    }
    bench.counters["steps"] = static_cast<double>(front.stepsSimulated);
    bench.counters["points"] = static_cast<double>(front.points.size());
}

BENCHMARK(BM_HillyFront)
    ->ArgNames({"metres", "min_speed", "first_lap", "figure"})
    ->ArgsProduct({{10000, 32700}, {15, 10, 0}, {1, 0}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_HillyRace(benchmark::State& bench) {
    const HillyLap lap = MakeHillyLap(bench);
    if (!lap.track) {
        return;
    }
    RaceRequest request;
    request.minSpeedKmh = static_cast<double>(bench.range(1));
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = PlanRace(*lap.track, lap.lapLimit, request);
        benchmark::DoNotOptimize(plan);
    }
    bench.counters["motor_distance"] = static_cast<double>(plan.motorDistance);
    bench.SetLabel(plan.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_HillyRace)
    ->ArgNames({"metres", "min_speed"})
    ->ArgsProduct({{10000, 32700}, {15, 10, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
