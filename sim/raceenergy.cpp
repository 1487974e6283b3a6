#include "raceenergy.h"

#include "lapstart.h"

#include <algorithm>
#include <cstddef>

namespace korlan {

namespace {

LapEnergy EnergyOf(const ModGlobal& track, const RaceLap& lap, int firstLapBox, int lapLimit,
                   const Car& racer, bool pulses, bool engineOnBeforeLine) {
    // A lap of a race driven as one drive starts where the lap before crossed the line.
    const Car car =
        firstLapBox != 1 && lap.startSpeed > 0.0 ? FlyingAt(racer, lap.startSpeed) : racer;
    return pulses
               ? LapEnergyOf(track, lap.pulses, firstLapBox, lapLimit, car, engineOnBeforeLine)
               : LapEnergyOf(track, lap.strategy, firstLapBox, lapLimit, car, engineOnBeforeLine);
}

} // namespace

RaceEnergy RaceEnergyOf(const ModGlobal& track, const RacePlan& plan, int lapLimit, const Car& car,
                        bool pulses) {
    RaceEnergy race;
    race.laps.reserve(static_cast<std::size_t>(std::max(plan.laps, 1)));
    race.laps.push_back(EnergyOf(track, plan.firstLap, 1, lapLimit, car, pulses, false));
    for (const RaceLapGroup& group : plan.flyingLaps) {
        // A lap after one of its own group differs from the group's first only where the lap
        // before that ended with the engine otherwise: two traces a group.
        const LapEnergy first =
            EnergyOf(track, group.lap, 0, lapLimit, car, pulses, race.laps.back().engineOnAtEnd);
        race.laps.push_back(first);
        if (group.count > 1) {
            race.laps.insert(
                race.laps.end(), static_cast<std::size_t>(group.count - 1),
                EnergyOf(track, group.lap, 0, lapLimit, car, pulses, first.engineOnAtEnd));
        }
    }
    for (const LapEnergy& lap : race.laps) {
        race.total += lap;
    }
    return race;
}

} // namespace korlan
