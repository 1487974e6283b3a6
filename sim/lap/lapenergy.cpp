/*
 * Counts a traced lap's engine use: each engine-on one-second step adds a second and the metres it
 * drove, and a powered step after an unpowered one counts a start. Wheel energy and fuel follow
 * from the car. The strategy and pulse-plan forms trace the lap first, then count it.
 */
#include "lapenergy.h"

#include <cstddef>

namespace korlan {

LapEnergy& LapEnergy::operator+=(const LapEnergy& later) {
    engineOnSeconds += later.engineOnSeconds;
    engineOnMetres += later.engineOnMetres;
    engineStarts += later.engineStarts;
    wheelEnergyJ += later.wheelEnergyJ;
    fuelBurned += later.fuelBurned;
    // The end state is the later lap's, not combined, so a race's sum keeps how its last lap
    // leaves the engine.
    engineOnAtEnd = later.engineOnAtEnd;
    return *this;
}

LapEnergy LapEnergyOf(const LapTrace& trace, const Car& car, bool engineOnBeforeLine) {
    LapEnergy energy;
    bool engineOn = engineOnBeforeLine;
    // Step i drives from the distance of step i - 1 to its own under its own engine state.
    for (std::size_t i = 1; i < trace.steps.size(); ++i) {
        const LapTraceStep& step = trace.steps[i];
        if (step.engineOn) {
            energy.engineOnSeconds += 1.0;
            energy.engineOnMetres += step.distance - trace.steps[i - 1].distance;
            // Example: engine off before the line, steps 2 to 5 on, on, off, on give two starts.
            energy.engineStarts += engineOn ? 0 : 1;
        }
        engineOn = step.engineOn;
    }
    energy.engineOnAtEnd = engineOn;
    energy.wheelEnergyJ = car.enginePowerW * energy.engineOnSeconds;
    energy.fuelBurned = FuelBurned(car, energy.engineOnSeconds, energy.engineStarts);
    return energy;
}

LapEnergy LapEnergyOf(const ModGlobal& track, const Strategy& strategy, int firstLapBox,
                      int lapLimit, const Car& car, bool engineOnBeforeLine) {
    return LapEnergyOf(TraceLap(track, strategy, firstLapBox, lapLimit, car), car,
                       engineOnBeforeLine);
}

LapEnergy LapEnergyOf(const ModGlobal& track, const PulsePlan& plan, int firstLapBox, int lapLimit,
                      const Car& car, bool engineOnBeforeLine) {
    return LapEnergyOf(TraceLap(track, plan, firstLapBox, lapLimit, car), car, engineOnBeforeLine);
}

} // namespace korlan
