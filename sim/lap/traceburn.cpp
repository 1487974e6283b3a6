/*
 * Counts a trace's engine-on seconds, metres and starts from off, then derives the wheel energy
 * and the fuel from those counts.
 */
#include "traceburn.h"

#include "lapenergy.h"

#include <cstddef>

namespace korlan {

LapBurn BurnOf(const LapTrace& trace, const Car& car, bool engineOnAtTheLine) {
    LapBurn burn;
    bool wasOn = engineOnAtTheLine;
    // Index 0 is the start line; its engine state comes from engineOnAtTheLine instead.
    for (std::size_t i = 1; i < trace.steps.size(); ++i) {
        const LapTraceStep& step = trace.steps[i];
        if (step.engineOn) {
            ++burn.engineOnSeconds;
            burn.engineOnMetres += step.distance - trace.steps[i - 1].distance;
            if (!wasOn) {
                ++burn.engineStarts;
            }
        }
        wasOn = step.engineOn;
    }
    burn.wheelEnergyJ = car.enginePowerW * burn.engineOnSeconds;
    burn.fuelBurned = FuelBurned(car, burn.engineOnSeconds, burn.engineStarts);
    return burn;
}

} // namespace korlan
