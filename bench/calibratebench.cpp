#include "coastdown.h"
#include "coastfit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace korlan {
namespace {

// Three coast-downs from 35 to 7 km/h of a 95 kg car: speeds at `hz`, or positions alone.
std::vector<CoastRun> ThreeRuns(double hz, bool positions) {
    std::vector<CoastRun> runs;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        test::CoastSpec spec;
        spec.hz = hz;
        spec.positionNoise = 1.5;
        spec.seed = seed;
        CoastRun run = test::MakeCoastDown(spec).logged;
        (positions ? run.speed : run.position).clear();
        runs.push_back(run);
    }
    return runs;
}

void Fit(benchmark::State& state, const std::vector<CoastRun>& runs) {
    Car car;
    car.massKg = 95.0;
    std::size_t samples = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        const Expected<CoastFit> fit = FitCoastDown(runs, car);
        samples = fit.value().samples;
        benchmark::DoNotOptimize(fit.value().rollingResistance.value);
    }
    state.counters["samples"] = static_cast<double>(samples);
}

// Three runs of speeds at 2 Hz, a few hundred samples in all.
void BM_CalibrateSpeeds(benchmark::State& state) {
    Fit(state, ThreeRuns(2.0, false));
}
BENCHMARK(BM_CalibrateSpeeds)->Unit(benchmark::kMillisecond);

// Three runs of positions alone at 5 Hz, a few hundred samples each.
void BM_CalibratePositions(benchmark::State& state) {
    Fit(state, ThreeRuns(5.0, true));
}
BENCHMARK(BM_CalibratePositions)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
