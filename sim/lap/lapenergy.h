#pragma once

#include "car.h"
#include "laptrace.h"
#include "modglobal.h"
#include "pulseplan.h"
#include "strategy.h"

namespace korlan {

// The fuel a drive burns, in the unit of the fuel figure: the engine gives its power for whole
// one-second steps, so the energy at the wheel is the power times the engine-on seconds; each
// start from engine off costs its own fuel energy on top.
inline double FuelBurned(const Car& car, double engineOnSeconds, int engineStarts) {
    const double wheelEnergy = car.enginePowerW * engineOnSeconds;
    return (wheelEnergy / car.engineEfficiency + engineStarts * car.engineStartEnergyJ) /
           car.fuelEnergy;
}

// What a lap's engine does, counted over the steps it drives, and the fuel that costs. Beside
// the classic figures (engine-on distance, motor time, fuel figure), which price the distance
// as if the engine always ran at one speed.
struct LapEnergy {
    double engineOnSeconds = 0.0; // engine-on steps of one second each: a whole number
    double engineOnMetres = 0.0;  // the distance those steps drive
    int engineStarts = 0;         // engine off to on, the start line included
    double wheelEnergyJ = 0.0;    // engine power × engineOnSeconds
    double fuelBurned = 0.0;      // in the unit of the fuel figure
    bool engineOnAtEnd = false;   // the engine in the last step: how the next lap crosses the line

    // The laps one after the other: counts and energies added, the end the later lap's.
    LapEnergy& operator+=(const LapEnergy& later);
    friend bool operator==(const LapEnergy&, const LapEnergy&) = default;
};

// The energy of the lap `trace` drives: its steps after the start line (step 1, time 0, drives
// nothing). `engineOnBeforeLine` is the engine as the car crosses the line: off for a lap on its
// own, so that a first step under power counts a start; in a race, the previous lap's last step.
LapEnergy LapEnergyOf(const LapTrace& trace, const Car& car, bool engineOnBeforeLine = false);

// The same of the lap a strategy or a pulse plan drives, traced here.
LapEnergy LapEnergyOf(const ModGlobal& track, const Strategy& strategy, int firstLapBox,
                      int lapLimit, const Car& car, bool engineOnBeforeLine = false);
LapEnergy LapEnergyOf(const ModGlobal& track, const PulsePlan& plan, int firstLapBox, int lapLimit,
                      const Car& car, bool engineOnBeforeLine = false);

} // namespace korlan
