#pragma once

#include "modglobal.h"

namespace korlan {

// How one lap run ended, beside what it wrote into the state.
struct LapRun {
    int steps = 0;          // N: StepSpeed(N) is the newest speed
    double distance = 0.0;  // d after the last step, metres
    int lastPoint = 1;      // p: the last circuit point passed
    bool stalled = false;   // the newest speed is 0 or below
    bool stepLimitReached = false; // StepSpeed(1000) was filled before the lap ended
};

// One lap in one-second steps under the strategy in `state`. Writes StepSpeed(1..N), PointSpeed
// at the points it passes, AverageSpeed and MotorDistance. `firstLapBox` is the value of the
// "First Lap" box (1 = ticked); `lapLimit` is the maximum of the last strategy slider.
LapRun SimulateLap(ModGlobal& state, int firstLapBox, int lapLimit);

} // namespace korlan
