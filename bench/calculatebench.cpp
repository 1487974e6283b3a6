#include "defaultlap.h"
#include "lapsimulation.h"
#include "modglobal.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace korlan {
namespace {

// Time per lap (the benchmark's own time) and per step of the lap.
void ReportSteps(benchmark::State& bench, int steps, bool stalled) {
    bench.counters["steps"] = steps;
    bench.counters["per_step"] = benchmark::Counter(static_cast<double>(steps),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    bench.SetLabel(stalled ? "stalls" : "finishes");
}

// Args: Deactivation1, Activation2, Deactivation2 of a first lap.
void BM_Calculate(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    auto state = std::make_unique<ModGlobal>(lap->track);
    state->Deactivation1 = static_cast<std::int16_t>(bench.range(0));
    state->Activation2 = static_cast<std::int16_t>(bench.range(1));
    state->Deactivation2 = static_cast<std::int16_t>(bench.range(2));
    const int lapLimit = lap->lapLimit;
    LapRun run;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        run = SimulateLap(*state, 1, lapLimit);
        benchmark::DoNotOptimize(run);
        benchmark::ClobberMemory();
    }
    ReportSteps(bench, run.steps, run.stalled);
}

// The same arithmetic on bare arrays and locals: what the lap costs without the shared state.
void BM_BareLap(benchmark::State& bench) {
    const DefaultLap* lap = DefaultLapOrSkip(bench);
    if (lap == nullptr) {
        return;
    }
    const ModGlobal* circuit = &lap->track;
    std::array<double, PointCount + 1> cumDistance{};
    std::array<double, PointCount + 1> gradient{};
    for (int k = 1; k <= PointCount; ++k) {
        cumDistance[k] = circuit->CumDistance(k);
        gradient[k] = circuit->Gradient(k);
    }
    const auto deactivation1 = static_cast<double>(bench.range(0));
    const auto activation2 = static_cast<double>(bench.range(1));
    const auto deactivation2 = static_cast<double>(bench.range(2));
    const double lapLimit = lap->lapLimit;
    std::vector<double> stepSpeed(StepCount + 1, 0.0);
    std::array<double, PointCount + 2> pointSpeed{};
    int steps = 0;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        stepSpeed[1] = 33.0 / (20.0 * 3.6);
        pointSpeed[1] = stepSpeed[1];
        double d = 0.0;
        double average = 0.0;
        int n = 1;
        int p = 1;
        do {
            d += stepSpeed[n];
            ++n;
            const bool on = d < deactivation1 || (activation2 <= d && d < deactivation2);
            const double force = on ? 200.0 : 0.0;
            for (int k = p; k <= PointCount; ++k) {
                if (cumDistance[k] > d) {
                    p = k - 1;
                    break;
                }
            }
            const double v = stepSpeed[n - 1];
            const double net =
                ((force / v) - 4.0) - 0.01795 * (v * v) - (80.0 * 9.81) * gradient[p];
            stepSpeed[n] = v + net * (1.0 / 80.0);
            pointSpeed[p] = stepSpeed[n];
            pointSpeed[p + 1] = stepSpeed[n];
            average = (average * (n - 1) + stepSpeed[n]) / n;
        } while (d < lapLimit && stepSpeed[n] > 0 && n < StepCount);
        if (stepSpeed[n] <= 0) {
            for (int k = p; k <= PointCount; ++k) {
                pointSpeed[k] = 0.0;
            }
        }
        steps = n;
        benchmark::DoNotOptimize(average);
        benchmark::DoNotOptimize(pointSpeed.data());
        benchmark::ClobberMemory();
    }
    ReportSteps(bench, steps, stepSpeed[steps] <= 0);
}

// A lap the default circuit's car finishes, the strategy the level test lap uses (on this
// circuit it stalls after about 1.3 km), and a stall in the first seconds.
void Strategies(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"D1", "A2", "D2"});
    bench->Args({1000, 1000, 2500});
    bench->Args({1000, 1500, 2500});
    bench->Args({0, 0, 0});
}

BENCHMARK(BM_Calculate)->Apply(Strategies);
BENCHMARK(BM_BareLap)->Apply(Strategies);

} // namespace
} // namespace korlan
