#include "loganalysis.h"
#include "loggedrun.h"
#include "runlog.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korlan {
namespace {

test::MadeRun TwoHourSession(const ModGlobal& track) {
    test::RunSpec spec;
    spec.hz = 10.0;
    spec.laps = 73; // with the half lap after them, about 7,200 s
    spec.turnDegrees = 50.0;
    spec.noise = 1.0;
    return test::MakeLoggedRun(track, spec);
}

// A two-hour session at 10 Hz, 72,000 samples of positions with a metre of scatter, speeds and
// the engine, read from its text, laid on the circuit and cut into laps.
void BM_TwoHourLog(benchmark::State& state) {
    const auto track = test::LoopCircuit();
    const test::MadeRun made = TwoHourSession(*track);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        const Expected<RunLog> log = ReadRunLog(made.csv);
        const Expected<AnalysedLog> analysed = AnalyseLog(*log, *track, Car{});
        benchmark::DoNotOptimize(analysed.value().run.laps.size());
    }
    state.counters["samples"] = made.samples;
}
BENCHMARK(BM_TwoHourLog)->Unit(benchmark::kMillisecond);

// The reading alone.
void BM_TwoHourLogRead(benchmark::State& state) {
    const test::MadeRun made = TwoHourSession(*test::LoopCircuit());
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        benchmark::DoNotOptimize(ReadRunLog(made.csv).value().samples.size());
    }
}
BENCHMARK(BM_TwoHourLogRead)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
