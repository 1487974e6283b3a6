#pragma once

#include "car.h"
#include "laptrace.h"

namespace korlan {

// What a lap burns, counted over its trace: the steps that drive with the engine on (each one
// second; step 1 is the start line and drives nothing), the distance they drive, the starts of
// the engine from off (the line crossed with the engine off unless `engineOnAtTheLine`), the
// energy at the wheel and the fuel burned, in the unit of the fuel figure.
struct LapBurn {
    int engineOnSeconds = 0;
    double engineOnMetres = 0.0;
    int engineStarts = 0;
    double wheelEnergyJ = 0.0;
    double fuelBurned = 0.0;
    friend bool operator==(const LapBurn&, const LapBurn&) = default;
};

LapBurn BurnOf(const LapTrace& trace, const Car& car, bool engineOnAtTheLine = false);

} // namespace korlan
