/*
 * Works out what the engine did on one logged lap. LapClock turns the lap's samples into a
 * piecewise-linear map from lap distance to time. LoggedLapEnergy sums the time and distance of
 * each engine-on stretch on that map and counts engine starts. Energy and fuel follow from those
 * totals.
 */
#include "loggedenergy.h"

#include <algorithm>

namespace korlan {

namespace {

// The lap as (metres from its line, seconds) corners: its start, its samples, its end.
class LapClock {
public:
    // Corner distances are meant to be non-decreasing. A lap that begins after a crossing starts
    // at distance 0, and the end corner is added only when a later sample exists, held at or
    // beyond the last sample's distance.
    LapClock(const std::vector<LoggedPoint>& points, const LoggedRun& run, const LoggedLap& lap) {
        const bool fromLine = lap.firstSample > 0;
        corners_.emplace_back(fromLine ? 0.0 : run.lapDistance[lap.firstSample], lap.startTime);
        for (std::size_t i = lap.firstSample; i < lap.endSample; ++i) {
            corners_.emplace_back(run.lapDistance[i], points[i].time);
        }
        if (lap.endSample < points.size()) {
            corners_.emplace_back(std::max(corners_.back().first, LapEnd(run, lap)),
                                  lap.startTime + lap.lapTime);
        }
    }

    // When the car reached `distance`, straight between the corners either side.
    [[nodiscard]] double TimeAt(double distance) const {
        // Before the first corner it gives that corner's time, and past the last it gives the last
        // corner's time. Between corners it interpolates: with corners (0, 10) and (100, 20),
        // distance 25 gives 12.5.
        const auto after = std::find_if(corners_.begin(), corners_.end(),
                                        [distance](const auto& c) { return c.first >= distance; });
        if (after == corners_.begin()) {
            return after->second;
        }
        if (after == corners_.end()) {
            return corners_.back().second;
        }
        const auto& [d0, t0] = *std::prev(after);
        const auto& [d1, t1] = *after;
        return d1 > d0 ? t0 + (distance - d0) / (d1 - d0) * (t1 - t0) : t1;
    }

private:
    // The line ahead: the lap's engine-on stretches end there at the latest.
    static double LapEnd(const LoggedRun& run, const LoggedLap& lap) {
        // The furthest stretch end or the last sample's lap distance, whichever is greater.
        double end = 0.0;
        for (const EngineStretch& stretch : lap.engineOn) {
            end = std::max(end, stretch.second);
        }
        return std::max(end, run.lapDistance[lap.endSample - 1]);
    }

    std::vector<std::pair<double, double>> corners_;
};

} // namespace

LapEnergy LoggedLapEnergy(const std::vector<LoggedPoint>& points, const LoggedRun& run,
                          std::size_t lap, const Car& car) {
    const LoggedLap& logged = run.laps[lap];
    const LapClock clock(points, run, logged);
    LapEnergy energy;
    // Each stretch counts one start here, so the correction below may lower the count.
    for (const auto& [from, to] : logged.engineOn) {
        energy.engineOnSeconds += clock.TimeAt(to) - clock.TimeAt(from);
        energy.engineOnMetres += to - from;
        ++energy.engineStarts;
    }
    // An engine already on in the sample before the lap, with a stretch starting at 0, did not
    // start in this lap.
    const bool runsOnAcrossTheLine = logged.firstSample > 0 && run.engineOn[logged.firstSample - 1];
    if (runsOnAcrossTheLine && !logged.engineOn.empty() && logged.engineOn.front().first == 0.0) {
        --energy.engineStarts;
    }
    // False for a lap with no samples.
    energy.engineOnAtEnd =
        logged.endSample > logged.firstSample && run.engineOn[logged.endSample - 1];
    // Power times seconds on: 200 W for 30 s gives 6000 J.
    energy.wheelEnergyJ = car.enginePowerW * energy.engineOnSeconds;
    energy.fuelBurned = FuelBurned(car, energy.engineOnSeconds, energy.engineStarts);
    return energy;
}

} // namespace korlan
