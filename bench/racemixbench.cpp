#include "defaultlap.h"
#include "raceplan.h"
#include "tradeoff.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace korlan {
namespace {

// The default circuit's two fronts at 15 km/h once reached, computed once: the race plan's
// own work after them is what these benchmarks time.
struct Fronts {
    TradeOffFront first;
    TradeOffFront flying;
    int lapLimit = 0;
};

const Fronts* DefaultFronts() {
    static const std::optional<Fronts> fronts = []() -> std::optional<Fronts> {
        const DefaultLap* lap = LoadedDefaultLap();
        if (lap == nullptr) {
            return std::nullopt;
        }
        return Fronts{ComputeFront(lap->track, lap->lapLimit, {1, 15.0, Car{}}),
                      ComputeFront(lap->track, lap->lapLimit, {0, 15.0, Car{}}), lap->lapLimit};
    }();
    return fronts ? &*fronts : nullptr;
}

// The plan from the fronts: the best first lap with the best mix of flying laps. Args: laps, and
// the minimum average in km/h (25 binds nothing on the default circuit; 32 to 40 bind, and the
// best plans mix two or three flying strategies).
void BM_RacePlanFromFronts(benchmark::State& bench) {
    const Fronts* fronts = DefaultFronts();
    if (fronts == nullptr) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    RaceRequest request;
    request.laps = static_cast<int>(bench.range(0));
    request.minAverageKmh = static_cast<double>(bench.range(1));
    RacePlan plan;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        plan = PlanRace(fronts->first, fronts->flying, fronts->lapLimit, request);
        benchmark::DoNotOptimize(plan);
    }
    bench.counters["motor_distance"] = static_cast<double>(plan.motorDistance);
    bench.counters["flying_groups"] = static_cast<double>(plan.flyingLaps.size());
    bench.SetLabel(plan.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_RacePlanFromFronts)
    ->ArgNames({"laps", "kmh"})
    ->ArgsProduct({{6, 100, 1000}, {25, 32, 34, 36, 40}})
    ->Unit(benchmark::kMicrosecond);

// Every minimum average from 25 to 45 km/h in steps of 0.05, 401 plans: the time of one sweep
// over 401 is a plan's on average, and a limit whose plan were slow would show in it. Arg: laps.
void BM_RacePlanSweep(benchmark::State& bench) {
    const Fronts* fronts = DefaultFronts();
    if (fronts == nullptr) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    RaceRequest request;
    request.laps = static_cast<int>(bench.range(0));
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        for (int step = 0; step <= 400; ++step) {
            request.minAverageKmh = 25.0 + 0.05 * step;
            const RacePlan plan =
                PlanRace(fronts->first, fronts->flying, fronts->lapLimit, request);
            benchmark::DoNotOptimize(plan);
        }
    }
}

BENCHMARK(BM_RacePlanSweep)
    ->ArgName("laps")
    ->Arg(2)
    ->Arg(6)
    ->Arg(30)
    ->Arg(100)
    ->Arg(999)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
