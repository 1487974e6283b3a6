/*
 * Serves the strategy window's view of a logged run. OpenLoggedRun reads the log, analyses it
 * against the track and car, and picks the lap to show with BestLap. The view's methods then read
 * the shown lap's sample range out of the run's parallel lapDistance and speed arrays, interpolate
 * speed linearly between samples, and test the engine-on intervals. LapNumbered maps a lap's
 * number back to its index.
 */
#include "loggedrunview.h"

#include "runlog.h"

#include <algorithm>
#include <string>

namespace korlan {

std::vector<VersusPlan> LoggedRunView::versusPlan() const {
    std::vector<VersusPlan> versus;
    versus.reserve(log.run.laps.size());
    for (const LoggedLap& each : log.run.laps) {
        versus.push_back(CompareWithPlan(each, plan));
    }
    return versus;
}

std::vector<std::pair<double, double>> LoggedRunView::lapSpeeds() const {
    std::vector<std::pair<double, double>> speeds;
    const LoggedLap& shown = lap();
    // firstSample to endSample is a half-open index range into the run's sample arrays, and at()
    // throws if it reaches past them.
    for (std::size_t i = shown.firstSample; i < shown.endSample; ++i) {
        speeds.emplace_back(log.run.lapDistance.at(i), log.run.speed.at(i));
    }
    return speeds;
}

std::optional<double> LoggedRunView::speedAt(double distance) const {
    const std::vector<std::pair<double, double>> speeds = lapSpeeds();
    // Samples are scanned in order, and the first pair that brackets the distance is used. For
    // example, with samples at 100 m (10 m/s) and 120 m (14 m/s), a distance of 105 m gives 10 + 4
    // × 0.25 = 11 m/s. Fewer than two samples give nothing.
    for (std::size_t i = 1; i < speeds.size(); ++i) {
        const auto& [from, before] = speeds[i - 1];
        const auto& [to, after] = speeds[i];
        if (from <= distance && distance <= to) {
            // Two samples at the same distance would divide by zero, so the earlier sample's speed
            // is taken.
            const double share = to > from ? (distance - from) / (to - from) : 0.0;
            return before + (after - before) * share;
        }
    }
    return std::nullopt;
}

std::optional<bool> LoggedRunView::engineOnAt(double distance) const {
    // Outside the lap's samples there is no answer, even where an engine interval covers the
    // distance.
    if (!speedAt(distance)) {
        return std::nullopt;
    }
    return std::any_of(lap().engineOn.begin(), lap().engineOn.end(), [distance](const auto& on) {
        // Each interval includes its start and excludes its end.
        return on.first <= distance && distance < on.second;
    });
}

Expected<std::size_t> LapNumbered(const LoggedRun& run, int number) {
    for (std::size_t i = 0; i < run.laps.size(); ++i) {
        if (run.laps[i].lap == number) {
            return i;
        }
    }
    if (run.laps.empty()) {
        return Error{"the log holds no lap"};
    }
    return Error{"the log holds laps " + std::to_string(run.laps.front().lap) + " to " +
                 std::to_string(run.laps.back().lap)};
}

std::optional<std::size_t> BestLap(const LoggedRun& run) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < run.laps.size(); ++i) {
        const LoggedLap& lap = run.laps[i];
        // A strict less-than keeps the earlier of two laps with equal times.
        if (lap.complete && (!best || lap.lapTime < run.laps[*best].lapTime)) {
            best = i;
        }
    }
    if (best) {
        return best;
    }
    // Reached only when no lap is complete. An empty run leaves best empty.
    for (std::size_t i = 0; i < run.laps.size(); ++i) {
        const auto samples = [&run](std::size_t k) {
            return run.laps[k].endSample - run.laps[k].firstSample;
        };
        if (!best || samples(i) > samples(*best)) {
            best = i;
        }
    }
    return best;
}

Expected<LoggedRunView> OpenLoggedRun(const std::filesystem::path& file, const ModGlobal& track,
                                      const Car& car, const PlannedLap& plan) {
    const Expected<RunLog> read = ReadRunLogFile(file);
    if (!read) {
        return read.error();
    }
    const Expected<AnalysedLog> analysed = AnalyseLog(*read, track, car);
    if (!analysed) {
        return Error{"log file \"" + file.string() + "\": " + analysed.error().message};
    }
    const std::optional<std::size_t> best = BestLap(analysed.value().run);
    if (!best) {
        return Error{"log file \"" + file.string() + "\": no lap of the circuit in it"};
    }
    return LoggedRunView{file, analysed.value(), plan, *best};
}

} // namespace korlan
