#pragma once

#include "car.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "strategy.h"

// The plain search the exact searches must agree with: every integer strategy, run by
// SimulateLap.
namespace korlan::test {

// Whether the lap just run reached the lap limit: not a stall, not the end of the step table.
inline bool ReachedLimit(const ModGlobal& state, const LapRun& run, int lapLimit) {
    return !run.stepLimitReached && run.distance >= lapLimit && state.StepSpeed(run.steps) > 0;
}

// Once a step speed has reached the minimum (km/h), no later one falls below it.
inline bool KeepsMinSpeed(const ModGlobal& state, int steps, double minSpeedKmh) {
    bool reached = false;
    for (int n = 1; n <= steps; ++n) {
        const double kmh = state.StepSpeed(n) * 3.6;
        if (reached && kmh < minSpeedKmh) {
            return false;
        }
        reached = reached || kmh >= minSpeedKmh;
    }
    return true;
}

// Runs every strategy 0 <= D1 <= A2 <= D2 <= lapLimit in increasing (D1, A2, D2) order on
// `state` and calls visit(strategy, run) after each lap, with the lap's results in `state`.
template <typename Visit>
void ForEveryStrategy(ModGlobal& state, int firstLapBox, int lapLimit, const Car& car,
                      Visit&& visit) {
    for (int d1 = 0; d1 <= lapLimit; ++d1) {
        for (int a2 = d1; a2 <= lapLimit; ++a2) {
            for (int d2 = a2; d2 <= lapLimit; ++d2) {
                const Strategy strategy = Strategy::Metres(d1, a2, d2);
                StoreStrategy(state, strategy);
                const LapRun run = SimulateLap(state, firstLapBox, lapLimit, car);
                visit(strategy, run);
            }
        }
    }
}

} // namespace korlan::test
