#pragma once

#include "car.h"
#include "lapenergy.h"
#include "modglobal.h"
#include "raceplan.h"

#include <vector>

namespace korlan {

// What the engine of each lap of a race plan does and burns. The laps are driven in the order
// the plan lists them (the first lap, then each group's laps), each crossing its start line with
// the engine as the lap before it ended: the first lap with the engine off.
struct RaceEnergy {
    std::vector<LapEnergy> laps; // lap 1 first, in driving order
    LapEnergy total;             // every lap of the race, one after the other
};

// `pulses`: the laps run their pulse plans (a race planned with them), else their strategies.
RaceEnergy RaceEnergyOf(const ModGlobal& track, const RacePlan& plan, int lapLimit, const Car& car,
                        bool pulses);

} // namespace korlan
