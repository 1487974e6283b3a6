/*
 * Measures what the output of the simulate command costs, using Google Benchmark. Laps() simulates
 * 64 laps once and shares them with every benchmark. BM_SimulateLines times cli::WriteLapLine into
 * a stream that throws everything away. BM_PlainToChars writes the same numbers with std::to_chars
 * as a yardstick. BM_SimulateCommand runs the whole command through cli::RunKorlanLap. The two
 * line benchmarks report bytes as the size of the real output, so their throughputs can be
 * compared directly, and every benchmark skips with an error when the default circuit does not
 * load.
 */
#include "commands.h"
#include "defaultlap.h"
#include "lapcommand.h"
#include "lapoutput.h"

#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "strategy.h"
#include "textbuffer.h"
#include "tracktables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

// korlan-lap simulate: how much its output costs beside a plain buffered std::to_chars writer of
// the same numbers, and the whole command.
namespace korlan {
namespace {

// Takes every character and keeps none: what is timed is the formatting, not a disk.
class DiscardBuffer : public std::streambuf {
protected:
    // not_eof returns a non-EOF value even when c is EOF, which the stream reads as success, so
    // the sink never fails and never sets badbit.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    // Reporting all count characters as written keeps ostream::write and formatted output from
    // ever seeing a short write.
    std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
};

// One benchmark input: the lap's state, the header WriteLapLine needs and the figures LapFigures
// derived from that state.
struct Lap {
    std::unique_ptr<ModGlobal> state; // the state right after the lap, as simulate leaves it
    // Built at the push_back below from the strategy, true, the lap limit, the run, a default Car
    // and the lap's energy.
    cli::LapHeader header;
    LapFigureValues figures;
};

// 64 laps of random strategies on the default circuit, run one after the other on one state.
const std::vector<Lap>& Laps() {
    // A static local is built once, on the first call, so every benchmark and every argument
    // shares the same 64 laps, and the simulation is never inside a timed loop.
    static const std::vector<Lap> laps = [] {
        std::vector<Lap> made;
        const DefaultLap* lap = LoadedDefaultLap();
        // The empty result is kept for the whole run, and each benchmark takes it as the sign to
        // skip.
        if (lap == nullptr) {
            return made;
        }
        // A single state carries over from lap to lap, so each lap starts from whatever the
        // previous lap left in it.
        auto state = std::make_unique<ModGlobal>(lap->track);
        const int lapLimit = lap->lapLimit;
        // A fixed seed gives the same 64 strategies on every run, so results can be compared
        // between runs.
        std::mt19937 random(11); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same laps each run
        // Both ends are included, so a cut-off may fall exactly on the start line or on the lap
        // limit.
        std::uniform_int_distribution<int> metres(0, lapLimit);
        for (int i = 0; i < 64; ++i) {
            std::array<int, 3> d{metres(random), metres(random), metres(random)};
            // Sorting keeps D1 <= A2 <= D2 in driving order: draws 900, 120, 450 become
            // Metres(120, 450, 900).
            std::sort(d.begin(), d.end());
            const Strategy strategy = Strategy::Metres(d[0], d[1], d[2]);
            StoreStrategy(*state, strategy);
            const LapRun run = SimulateLap(*state, 1, lapLimit);
            // The snapshot is a separate copy, so the next lap's simulation on *state cannot
            // change what this lap keeps.
            auto after = std::make_unique<ModGlobal>(*state);
            const LapFigureValues figures = LapFigures(*after);
            const LapEnergy energy = LapEnergyOf(lap->track, strategy, 1, lapLimit, Car{});
            made.push_back(
                {std::move(after), {strategy, true, lapLimit, run, Car{}, energy}, figures});
        }
        return made;
    }();
    return laps;
}

// Returns the byte length of one pass over all laps, which the line benchmarks multiply by their
// iteration count; this is computed outside any timed loop.
std::int64_t BytesOf(const std::vector<Lap>& laps, bool withSpeeds) {
    std::string text;
    {
        TextBuffer out(text);
        for (const Lap& lap : laps) {
            // WriteLapLine takes a non-const state, so it writes from a copy and the stored states
            // stay as simulate left them.
            ModGlobal state = *lap.state;
            cli::WriteLapLine(out, state, lap.header, withSpeeds);
        }
    }
    return static_cast<std::int64_t>(text.size());
}

// The lines korlan-lap simulate writes, json (arg 1) or summary (arg 0), for the 64 laps.
void BM_SimulateLines(benchmark::State& bench) {
    const std::vector<Lap>& laps = Laps();
    if (laps.empty()) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    // Arg 1 writes the json lines with point and step speeds; arg 0 writes the summary lines
    // without them.
    const bool withSpeeds = bench.range(0) == 1;
    // Private copies of the states are made before timing starts, because WriteLapLine takes a
    // mutable state and the shared laps must stay untouched for the other benchmarks.
    std::vector<std::unique_ptr<ModGlobal>> states;
    states.reserve(laps.size());
    for (const Lap& lap : laps) {
        states.push_back(std::make_unique<ModGlobal>(*lap.state));
    }
    DiscardBuffer discard;
    std::ostream sink(&discard);
    // A single TextBuffer serves all iterations, so its buffering is part of the time, but nothing
    // reaches a disk.
    TextBuffer out(sink);
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        for (std::size_t i = 0; i < laps.size(); ++i) {
            cli::WriteLapLine(out, *states[i], laps[i].header, withSpeeds);
        }
    }
    // Counted after the loop, so BytesOf's own writing is never timed.
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) *
                            BytesOf(laps, withSpeeds));
    bench.SetLabel(withSpeeds ? "json" : "summary");
}

// The same numbers, each written with std::to_chars into a 64 KiB buffer and ", " between
// them: the yardstick for the lines above.
void BM_PlainToChars(benchmark::State& bench) {
    const std::vector<Lap>& laps = Laps();
    if (laps.empty()) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    const bool withSpeeds = bench.range(0) == 1;
    DiscardBuffer discard;
    std::ostream sink(&discard);
    // 1 << 16 = 65536 bytes, the 64 KiB buffer.
    std::vector<char> buffer(std::size_t{1} << 16U);
    std::size_t used = 0;
    // When fewer than size bytes are free, flushes what is buffered to the sink and starts the
    // buffer again from the beginning.
    const auto room = [&](std::size_t size) {
        if (buffer.size() - used < size) {
            sink.write(buffer.data(), static_cast<std::streamsize>(used));
            used = 0;
        }
    };
    const auto put = [&](auto value) {
        // 34 leaves room for the 32-character window below plus the ", " after it.
        room(34);
        // Integers and shortest-form doubles fit in 32 characters, so to_chars always has room
        // here.
        const std::span<char> digits = std::span(buffer).subspan(used, 32);
        // With no format argument, to_chars writes floating values in their shortest round-trip
        // form.
        const auto result = std::to_chars(digits.data(), std::to_address(digits.end()), value);
        // result.ptr points one past the last digit written, so the distance is the digit count.
        used += static_cast<std::size_t>(std::distance(digits.data(), result.ptr));
        buffer[used++] = ',';
        buffer[used++] = ' ';
    };
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        for (const Lap& lap : laps) {
            const ModGlobal& state = *lap.state;
            for (int i = 0; i < 3; ++i) {
                put(lap.header.strategy[static_cast<std::size_t>(i)]);
            }
            put(lap.header.lapLimit);
            put(lap.header.run.steps);
            put(lap.header.run.distance);
            put(lap.header.run.lastPoint);
            put(static_cast<double>(state.AverageSpeed));
            put(static_cast<std::int32_t>(state.MotorDistance));
            put(lap.figures.averageSpeedKmh);
            put(lap.figures.motorTime);
            put(lap.figures.fuel);
            put(lap.figures.totalKms);
            const LapEnergy& energy = lap.header.energy;
            put(energy.engineOnSeconds);
            put(energy.engineOnMetres);
            put(energy.engineStarts);
            put(energy.wheelEnergyJ);
            put(energy.fuelBurned);
            if (withSpeeds) {
                // Point speeds are numbered 1 to PointCount; step speeds run from 1 to the lap's
                // own step count.
                for (int k = 1; k <= PointCount; ++k) {
                    put(state.PointSpeed(k));
                }
                for (int n = 1; n <= lap.header.run.steps; ++n) {
                    put(state.StepSpeed(n));
                }
            }
            // The newline needs only one byte of room; the line keeps the ", " written after its
            // last number.
            room(1);
            buffer[used++] = '\n';
        }
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) *
                            BytesOf(laps, withSpeeds));
    bench.SetLabel(withSpeeds ? "json numbers" : "summary numbers");
}

// The whole command on the 64 strategies from stdin: simulation, figures and output.
void BM_SimulateCommand(benchmark::State& bench) {
    const std::vector<Lap>& laps = Laps();
    if (laps.empty()) {
        bench.SkipWithError("the default circuit cannot be loaded");
        return;
    }
    // One line per strategy, as stdin gives them: Metres(120, 450, 900) becomes "120,450,900\n".
    std::string input;
    for (const Lap& lap : laps) {
        const Strategy& s = lap.header.strategy;
        input += std::to_string(s.deactivation1) + "," + std::to_string(s.activation2) + "," +
                 std::to_string(s.deactivation2) + "\n";
    }
    // Arg 0 is summary, 1 is json, 2 is csv.
    const std::vector<std::string> args{"simulate", KORLAN_DEFAULT_CIRCUIT, "--format",
                                        bench.range(0) == 0   ? "summary"
                                        : bench.range(0) == 1 ? "json"
                                                              : "csv"};
    DiscardBuffer discard;
    std::ostream sink(&discard);
    // Error text is collected here but never read.
    std::ostringstream errors;
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        // A fresh stream on each iteration, because the command reads the input to its end, and a
        // reused stream would already be exhausted.
        std::istringstream in(input);
        // DoNotOptimize keeps the command's exit status, so the call cannot be optimised away.
        benchmark::DoNotOptimize(cli::RunKorlanLap(args, {in, sink, errors}));
    }
    bench.SetLabel(args.back());
    // The laps counter reports 64 whenever the circuit loaded.
    bench.counters["laps"] = static_cast<double>(laps.size());
}

// ArgName labels each run as json:1 or json:0.
BENCHMARK(BM_SimulateLines)->ArgName("json")->Arg(1)->Arg(0);
BENCHMARK(BM_PlainToChars)->ArgName("json")->Arg(1)->Arg(0);
BENCHMARK(BM_SimulateCommand)->ArgName("format")->Arg(0)->Arg(1)->Arg(2);

} // namespace
} // namespace korlan
