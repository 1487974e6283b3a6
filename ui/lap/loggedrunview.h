#pragma once

#include "car.h"
#include "expected.h"
#include "loganalysis.h"
#include "loggedlaps.h"
#include "modglobal.h"
#include "strategy.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace korlan {

// A logged run as the strategy window shows it: laid on the circuit, cut into laps, set against
// the window's plan, with one lap chosen to lay over the chart.
struct LoggedRunView {
    std::filesystem::path file;
    AnalysedLog log;
    PlannedLap plan;
    std::size_t shownLap = 0; // an index into log.run.laps

    [[nodiscard]] const LoggedLap& lap() const { return log.run.laps.at(shownLap); }
    // Each lap against the plan, in the order of the laps.
    [[nodiscard]] std::vector<VersusPlan> versusPlan() const;
    // The shown lap's samples as (metres from its line, m/s), in time order.
    [[nodiscard]] std::vector<std::pair<double, double>> lapSpeeds() const;
    // The shown lap's speed at `distance` metres from its line, between the samples around it,
    // and whether its engine ran there; nothing where the lap has no sample on both sides.
    [[nodiscard]] std::optional<double> speedAt(double distance) const;
    [[nodiscard]] std::optional<bool> engineOnAt(double distance) const;
};

// The fastest complete lap, else the lap with the most samples; nothing for a run of no laps.
std::optional<std::size_t> BestLap(const LoggedRun& run);

// The index of the lap numbered `number`; an Error ("the log holds laps 1 to 4") without it.
Expected<std::size_t> LapNumbered(const LoggedRun& run, int number);

// Reads the log at `file` and lays it on the circuit in `track`, driven by `car` and set against
// `plan` (PlanLap of the window's strategy), the best lap shown; an Error
// in one line names the file and the problem.
Expected<LoggedRunView> OpenLoggedRun(const std::filesystem::path& file, const ModGlobal& track,
                                      const Car& car, const PlannedLap& plan);

} // namespace korlan
