#include "raceenergy.h"

namespace korlan {

namespace {

LapEnergy EnergyOf(const ModGlobal& track, const RaceLap& lap, int firstLapBox, int lapLimit,
                   const Car& car, bool pulses, bool engineOnBeforeLine) {
    return pulses
               ? LapEnergyOf(track, lap.pulses, firstLapBox, lapLimit, car, engineOnBeforeLine)
               : LapEnergyOf(track, lap.strategy, firstLapBox, lapLimit, car, engineOnBeforeLine);
}

} // namespace

RaceEnergy RaceEnergyOf(const ModGlobal& track, const RacePlan& plan, int lapLimit, const Car& car,
                        bool pulses) {
    RaceEnergy race;
    race.firstLap = EnergyOf(track, plan.firstLap, 1, lapLimit, car, pulses, false);
    race.total = race.firstLap;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        // A lap after one of its own group differs from the group's first only where the lap
        // before that ended with the engine otherwise.
        const LapEnergy first =
            EnergyOf(track, group.lap, 0, lapLimit, car, pulses, race.total.engineOnAtEnd);
        race.flyingLaps.push_back(first);
        race.total += first;
        if (group.count > 1) {
            const LapEnergy again =
                EnergyOf(track, group.lap, 0, lapLimit, car, pulses, first.engineOnAtEnd);
            for (int k = 1; k < group.count; ++k) {
                race.total += again;
            }
        }
    }
    return race;
}

} // namespace korlan
