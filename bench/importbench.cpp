#include "trackimport.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

namespace korlan {
namespace {

namespace fs = std::filesystem;

// A GPX recording of one lap of `points` fixes with heights: an oval of about 5.3 km at
// Le Castellet's latitude with a few metres of GPS scatter on the heights.
std::string RecordedLap(int points) {
    std::mt19937 random(1969); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same lap every run
    std::normal_distribution<double> scatter(0.0, 1.5);
    std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<gpx version=\"1.1\" creator=\"korlan-bench\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><trkseg>\n";
    const auto fixed = [](double value, int decimals) {
        std::array<char, 32> text{};
        auto* const end = std::to_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::fixed, decimals)
                              .ptr;
        return std::string(text.data(), end);
    };
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        const double lat = 43.25 + 0.0075 * std::sin(angle);
        const double lon = 5.79 + 0.0135 * std::cos(angle);
        const double ele = 410 + 10 * std::sin(angle) + scatter(random);
        gpx += "<trkpt lat=\"" + fixed(lat, 7) + "\" lon=\"" + fixed(lon, 7) + "\"><ele>" +
               fixed(ele, 1) + "</ele></trkpt>\n";
    }
    return gpx + "</trkseg></trk>\n</gpx>\n";
}

// The whole import of a track file as korlan-lap runs it: read, loop, 100 points, read back,
// written atomically and read back again. Arg: the number of track points.
void BM_ImportGpx(benchmark::State& bench) {
    const fs::path folder =
        fs::temp_directory_path() / ("korlan-bench-import-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path track = folder / "lap.gpx";
    std::ofstream(track, std::ios::binary) << RecordedLap(static_cast<int>(bench.range(0)));
    const fs::path out = folder / "LAP.CIR";
    for (auto _ : bench) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
        const Expected<LoadedTrack> loaded = LoadTrack(track);
        const Expected<ImportedCircuit> circuit =
            loaded ? BuildCircuit(loaded.value(), {}) : Expected<ImportedCircuit>(loaded.error());
        if (!circuit) {
            bench.SkipWithError(circuit.error().message.c_str());
            break;
        }
        if (auto problem = WriteCircuitFile(out, circuit.value(), true)) {
            bench.SkipWithError(problem->message.c_str());
            break;
        }
    }
    bench.counters["bytes"] = static_cast<double>(fs::file_size(track));
    fs::remove_all(folder);
}
BENCHMARK(BM_ImportGpx)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
