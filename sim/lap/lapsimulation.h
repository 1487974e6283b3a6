#pragma once

#include "car.h"
#include "modglobal.h"
#include "pulseplan.h"

namespace korlan {

// How one lap run ended, beside what it wrote into the state.
struct LapRun {
    int steps = 0;         // N: StepSpeed(N) is the newest speed
    double distance = 0.0; // d after the last step, metres
    int lastPoint = 1;     // p: the last circuit point passed
    bool stalled = false;  // the newest speed is 0 or below
    // StepSpeed(StepCount) was filled before the lap ended: the run stopped there, not stalled, and
    // PointSpeed is 0 from p + 1 on, so the lap does not count as finished.
    bool stepLimitReached = false;
};

// Whether the engine runs at distance d (metres): on exactly when d < deactivation1 or
// activation2 <= d < deactivation2. At a d equal to a boundary the following phase applies.
bool EngineOn(double d, int deactivation1, int activation2, int deactivation2);

// One lap in one-second steps under the strategy in `state`. Writes StepSpeed(1..N), PointSpeed
// at the points it passes, AverageSpeed and MotorDistance. `firstLapBox` is the value of the
// "First Lap" box (1 = ticked); `lapLimit` is the maximum of the last strategy slider.
LapRun SimulateLap(ModGlobal& state, int firstLapBox, int lapLimit, const Car& car = Car{});

// The same lap under a pulse plan in place of the state's strategy (which it leaves alone):
// MotorDistance is the plan's.
LapRun SimulateLap(ModGlobal& state, const PulsePlan& plan, int firstLapBox, int lapLimit,
                   const Car& car = Car{});

} // namespace korlan
