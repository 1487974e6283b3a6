#pragma once

#include "modglobal.h"

#include <benchmark/benchmark.h>

namespace korlan {

// The default circuit with its tables and its lap limit (the last slider's maximum), loaded once
// for all the benchmarks.
struct DefaultLap {
    ModGlobal track;
    int lapLimit = 0;
};

// nullptr when the circuit file is unusable.
[[nodiscard]] const DefaultLap* LoadedDefaultLap();

// The same, or nullptr with the benchmark skipped for that reason.
[[nodiscard]] const DefaultLap* DefaultLapOrSkip(benchmark::State& bench);

} // namespace korlan
