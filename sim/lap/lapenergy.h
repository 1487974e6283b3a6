#pragma once

#include "car.h"

namespace korlan {

// The fuel a drive burns, in the unit of the fuel figure: the engine gives its power for whole
// one-second steps, so the energy at the wheel is the power times the engine-on seconds; each
// start from engine off costs its own fuel energy on top.
inline double FuelBurned(const Car& car, double engineOnSeconds, int engineStarts) {
    const double wheelEnergy = car.enginePowerW * engineOnSeconds;
    return (wheelEnergy / car.engineEfficiency + engineStarts * car.engineStartEnergyJ) /
           car.fuelEnergy;
}

} // namespace korlan
