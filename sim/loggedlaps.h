#pragma once

#include "car.h"
#include "modglobal.h"
#include "strategy.h"

#include <optional>
#include <utility>
#include <vector>

namespace korlan {

// One sample of a logged run laid on the circuit.
struct LoggedPoint {
    double time = 0.0;           // seconds from the log's first sample
    double progress = 0.0;       // metres driven from the start line of the round the log begins in
    std::optional<double> speed; // m/s, as logged
    std::optional<bool> engine;  // as logged
};

// An engine-on stretch, metres from the start line.
using EngineStretch = std::pair<double, double>;

struct LoggedLap {
    int lap = 1;
    bool complete = false; // from one crossing of the line (or a standing start) to the next
    double startTime = 0.0;
    double lapTime = 0.0;      // for a lap that is not complete, the time it covers
    double averageSpeed = 0.0; // m/s
    double minSpeed = 0.0;
    double maxSpeed = 0.0;
    std::vector<EngineStretch> engineOn;
    double motorDistance = 0.0; // the sum of the engine-on stretches, metres
    std::size_t firstSample = 0;
    std::size_t endSample = 0; // one past the last
};

// A logged run cut into laps, with what each sample became.
struct LoggedRun {
    bool loggedEngine = false; // the stretches come from the log; else from the speed trace
    std::vector<LoggedLap> laps;
    std::vector<double> speed;       // per sample, m/s
    std::vector<double> lapDistance; // per sample, metres from the line of its lap
    std::vector<bool> engineOn;      // per sample
    std::vector<int> lapOf;          // per sample, the lap number
};

// A run whose first sample is slower than this, near the line, begins standing at the line.
inline constexpr double StandingSpeed = 1.0; // m/s

// Cuts the samples (in time order) into laps of `roundLength` metres. Speeds missing from the
// log come from the distance driven; without a logged engine the engine counts as on where the
// car gains more speed than `car` could coasting on `track`'s slopes.
LoggedRun SplitIntoLaps(const std::vector<LoggedPoint>& points, double roundLength,
                        const ModGlobal& track, const Car& car);

// How a logged lap differs from the plan: positive is later, longer or more.
struct VersusPlan {
    std::optional<double> lapTime;       // seconds; nothing when either lap does not finish
    double motorDistance = 0.0;          // metres
    std::optional<double> deactivation1; // metres; nothing without such a switch in both
    std::optional<double> activation2;
    std::optional<double> deactivation2;
};

// The plan's lap: its time to the lap end (nothing when it stalls) and its speed along the lap.
struct PlannedLap {
    Strategy strategy;
    std::optional<double> lapTime;
    std::vector<std::pair<double, double>> speedFrom; // (distance, m/s from there on)

    [[nodiscard]] double SpeedAt(double distance) const;
};
PlannedLap PlanLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox, int lapLimit,
                   const Car& car);

VersusPlan CompareWithPlan(const LoggedLap& lap, const PlannedLap& plan);

} // namespace korlan
