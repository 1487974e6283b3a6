#include "defaultlap.h"
#include "lapstepper.h"
#include "longlap.h"
#include "modglobal.h"
#include "optimiser.h"
#include "planrules.h"
#include "pulsebound.h"
#include "pulsegap.h"
#include "pulseoptimiser.h"
#include "tracktables.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

namespace korlan {
namespace {

// The least-fuel search over every strategy of the default circuit at a 25 km/h minimum
// average. Args: the "First Lap" box (1 = first lap from the start line, 0 = flying lap), the
// minimum speed in km/h (0 = none) and the objective (0 the fuel burned, 1 the engine-on
// distance). Goal: 0.2 s.
void BM_Optimise(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    const OptimiseRequest request{static_cast<int>(bench.range(0)), 25.0,
                                  static_cast<double>(bench.range(1)), Car{},
                                  bench.range(2) == 0 ? Objective::Burned : Objective::Figure};
    OptimiseResult result;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        result = Optimise(lap->track, lap->lapLimit, request);
        benchmark::DoNotOptimize(result);
    }
    // How much of the 5.9e9 strategies' laps the search ran, in steps of one second.
    bench.counters["steps"] = static_cast<double>(result.stepsSimulated);
    bench.counters["motor_distance"] = result.motorDistance;
    bench.counters["engine_on_s"] = result.engineOnSteps;
    bench.SetLabel(result.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_Optimise)
    ->ArgNames({"first_lap", "min_speed", "figure"})
    ->ArgsProduct({{1, 0}, {0, 15}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The search on laps from 5 km to the longest the reader accepts, at a 25 km/h minimum average.
// Args: the shape (0 level, 1 the default circuit's slopes), the lap in metres, the "First Lap"
// box, the minimum speed in km/h (0 = none) and the objective (0 the fuel burned, 1 the
// engine-on distance). Goal at 32.7 km: 2 s.
void BM_OptimiseLongLap(benchmark::State& bench) {
    const auto state =
        LongLap(static_cast<Shape>(bench.range(0)), static_cast<double>(bench.range(1)));
    if (!state) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    const Expected<SliderRange> range = SliderRangeFor(LapLength(*state));
    if (!range) {
        bench.SkipWithError("the lap has no slider range");
        return;
    }
    const OptimiseRequest request{static_cast<int>(bench.range(2)), 25.0,
                                  static_cast<double>(bench.range(3)), Car{},
                                  bench.range(4) == 0 ? Objective::Burned : Objective::Figure};
    OptimiseResult result;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        result = Optimise(*state, range.value().maximum, request);
        benchmark::DoNotOptimize(result);
    }
    bench.counters["steps"] = static_cast<double>(result.stepsSimulated);
    bench.counters["motor_distance"] = result.motorDistance;
    bench.SetLabel(result.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_OptimiseLongLap)
    ->ArgNames({"castellet_slopes", "metres", "first_lap", "min_speed", "figure"})
    ->ArgsProduct(
        {{Level, CastelletSlopes}, {5000, 8000, 10000, 12000, 32767}, {1, 0}, {0, 15}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The least-fuel pulse plan of the default circuit at the race's limits (25 km/h on average,
// 15 km/h once reached), with its lower bound. Args: the "First Lap" box, the most pulses (2:
// exact; 8: as --pulses auto) and the objective (0: the fuel burned, 1: the engine-on distance).
// Goals: 2 pulses within 1 s, 8 with the bound of the fuel burned within 10 s.
void BM_OptimisePulses(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    const Objective objective = bench.range(2) == 0 ? Objective::Burned : Objective::Figure;
    const OptimiseRequest request{static_cast<int>(bench.range(0)), 25.0, 15.0, Car{}, objective};
    PulseResult result;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        result =
            OptimisePulses(lap->track, lap->lapLimit, request, static_cast<int>(bench.range(1)));
        benchmark::DoNotOptimize(result);
    }
    bench.counters["steps"] = static_cast<double>(result.stepsSimulated);
    bench.counters["motor_distance"] = result.motorDistance;
    bench.counters["engine_on_s"] = result.engineOnSeconds;
    bench.counters["pulses"] = static_cast<double>(result.plan.pulses());
    bench.counters["proven"] = result.proven ? 1.0 : 0.0;
    bench.counters["gap_percent"] = PulseGapPercent(result).value_or(-1.0);
    bench.SetLabel(result.feasible ? "feasible" : "nothing feasible");
}

BENCHMARK(BM_OptimisePulses)
    ->ArgNames({"first_lap", "pulses", "figure"})
    ->ArgsProduct({{1, 0}, {2, 8}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One pass of the lower bound on the motor distance of plans of three pulses, on the default
// circuit at the race's limits, against the answer the pulse search gives. Args: the "First
// Lap" box and the pass (0: cells of 8 m and 0.2 m/s, 1: of 4 m and 0.1 m/s).
void BM_PulseBound(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    const int box = static_cast<int>(bench.range(0));
    constexpr int Pulses = 3;
    const OptimiseRequest request{box, 25.0, 15.0, Car{}, Objective::Figure};
    const PulseResult answer = OptimisePulses(lap->track, lap->lapLimit, request, Pulses);
    const LapStepper stepper(lap->track, box, lap->lapLimit, {25.0, 15.0});
    const PlanRules rules = PlanRules::For(box, Car{}, 15.0);
    const BoundCells cells = BoundPasses.at(static_cast<std::size_t>(bench.range(1)));
    PulseBoundOutcome outcome;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        outcome = PulseLowerBound(stepper, rules, Pulses, answer.motorDistance, cells, {}, {});
        benchmark::DoNotOptimize(outcome);
    }
    bench.counters["box_steps"] = static_cast<double>(outcome.steps);
    bench.counters["motor_distance"] = answer.motorDistance;
    bench.counters["bound"] = outcome.bound ? static_cast<double>(*outcome.bound) : -1.0;
}

BENCHMARK(BM_PulseBound)
    ->ArgNames({"first_lap", "pass"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace korlan
