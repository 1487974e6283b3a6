#pragma once

#include "car.h"
#include "lapjudgement.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "strategy.h"

// The plain search the exact searches must agree with: every integer strategy, run by
// SimulateLap, and the rules of the plans they may offer, judged on the lap's trace.
namespace korlan::test {

// Whether the lap just run reached the lap limit: not a stall, not the end of the step table.
inline bool ReachedLimit(const ModGlobal& state, const LapRun& run, int lapLimit) {
    return !run.stepLimitReached && run.distance >= lapLimit && state.StepSpeed(run.steps) > 0;
}

// A minimum speed (km/h) that some step speed reaches, and that no later one falls below.
inline bool KeepsMinSpeed(const ModGlobal& state, int steps, double minSpeedKmh) {
    bool reached = false;
    for (int n = 1; n <= steps; ++n) {
        const double kmh = state.StepSpeed(n) * 3.6;
        if (reached && kmh < minSpeedKmh) {
            return false;
        }
        reached = reached || kmh >= minSpeedKmh;
    }
    return reached;
}

// Whether the lap of `strategy`, traced step by step, is one a car can drive: the lap judgement
// (the driver sheet's note) finds no fault in it, so it leaves a standing start under power,
// starts the engine later only at the car's engine start speed or faster, and runs each
// engine-on stretch, and pauses before it, for at least the step in which the engine first runs
// in it. Whether it finishes and keeps the minimum speed is judged apart.
inline bool KeepsPlanRules(const LapTrace& trace, const Strategy& strategy, int firstLapBox,
                           const Car& car) {
    return !JudgeLap(trace, strategy, firstLapBox, car).breaksARule();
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

// Every strategy whose lap reaches the lap limit and keeps the plan rules, as ForEveryStrategy
// visits them; the minimum speed is the visitor's to judge (KeepsMinSpeed).
template <typename Visit>
void ForEveryAdmissibleStrategy(ModGlobal& state, int firstLapBox, int lapLimit, const Car& car,
                                Visit&& visit) {
    ForEveryStrategy(state, firstLapBox, lapLimit, car, [&](Strategy strategy, LapRun run) {
        if (!ReachedLimit(state, run, lapLimit) ||
            !KeepsPlanRules(TraceLap(state, strategy, firstLapBox, lapLimit, car), strategy,
                            firstLapBox, car)) {
            return;
        }
        visit(strategy, run);
    });
}

} // namespace korlan::test
