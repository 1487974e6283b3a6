// Feeds arbitrary bytes to the log readers (GPX and CSV, by content) and what they read on to the
// matching and the laps, on a round circuit.

#include "loganalysis.h"
#include "runlog.h"
#include "trackfuzz.h"
#include "tracktables.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Builds the circuit once, on the first call, and keeps it for every later input: an ellipse
// centred on (500, 500) with half-axes of 150 along x and 100 along y.
const korlan::ModGlobal& RoundCircuit() {
    static const std::unique_ptr<korlan::ModGlobal> track = [] {
        auto state = std::make_unique<korlan::ModGlobal>();
        for (int k = 1; k <= korlan::PointCount; ++k) {
            // Dividing by PointCount - 1 gives the last point an angle of 2π, so it lands back on
            // point 1 and closes the loop.
            const double angle = 2.0 * std::numbers::pi * (k - 1) / (korlan::PointCount - 1);
            state->Circuit(k, 1) = 500.0 + 150.0 * std::cos(angle);
            state->Circuit(k, 2) = 500.0 + 100.0 * std::sin(angle);
            // sin(2 · angle) keeps the height between 19 and 21, with two rises and two dips per
            // lap.
            state->Circuit(k, 3) = 20.0 + std::sin(2.0 * angle);
        }
        // Called only once every point is in place.
        korlan::CreateTables(*state);
        return state;
    }();
    return *track;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korlan::fuzz::Require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korlan::Expected<korlan::RunLog> log = korlan::ReadRunLog(text);
    // A refused log is only checked for a non-empty, one-line message.
    if (!log) {
        korlan::fuzz::RequireOneLine(log.error());
        return 0;
    }
    const std::vector<korlan::LogSample>& samples = log.value().samples;
    Require(samples.size() >= 2, "a log has two samples or more");
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The first sample has no earlier one, so SampleProblem gets null for it and the
        // time-order check starts from the second sample.
        const korlan::LogSample* previous = i > 0 ? &samples[i - 1] : nullptr;
        Require(!korlan::SampleProblem(samples[i], log.value(), previous),
                "samples are usable and in time order");
        Require(samples[i].engine.has_value() == log.value().loggedEngine,
                "every sample has an engine state exactly when the log has the column");
    }
    const korlan::Expected<korlan::AnalysedLog> analysed =
        korlan::AnalyseLog(*log, RoundCircuit(), korlan::Car{});
    if (!analysed) {
        korlan::fuzz::RequireOneLine(analysed.error());
        return 0;
    }
    const korlan::LoggedRun& run = analysed.value().run;
    // lapOf and speed each hold one entry per sample.
    Require(run.lapOf.size() == samples.size() && run.speed.size() == samples.size(),
            "every sample is placed");
    for (const korlan::LoggedLap& lap : run.laps) {
        Require(std::isfinite(lap.lapTime) && lap.lapTime >= 0.0, "lap times are finite");
        Require(lap.minSpeed <= lap.maxSpeed, "the lowest speed is not above the highest");
        // Each engineOn entry is a (from, to) pair on the lap, with from not negative and not
        // after to.
        for (const auto& [from, to] : lap.engineOn) {
            Require(from <= to && from >= 0.0, "engine-on stretches run forwards on the lap");
        }
    }
    return 0;
}
