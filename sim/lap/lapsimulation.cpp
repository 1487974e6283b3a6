#include "lapsimulation.h"

#include "lapdrive.h"
#include "lapstep.h"

#include <cstdint>

namespace korlan {

bool EngineOn(double d, int deactivation1, int activation2, int deactivation2) {
    if (d < deactivation1) {
        return true;
    }
    if (d < activation2) {
        return false;
    }
    return d < deactivation2;
}

namespace {

// One lap on the state's tables under the engine state `engineOnAt`, with `motorDistance` as
// the plan's engine-on distance.
template <typename EngineOnAt>
LapRun SimulateWith(ModGlobal& state, EngineOnAt&& engineOnAt, std::int32_t motorDistance,
                    int firstLapBox, int lapLimit, const Car& car) {
    LapPosition at;
    at.speed = car.StartSpeed(firstLapBox);
    state.StepSpeed(1) = at.speed;
    state.PointSpeed(1) = at.speed;
    state.MotorDistance = motorDistance;

    const LapRun run = DriveLap(at, engineOnAt, StepModel(car), state.CumDistance, state.Gradient,
                                lapLimit, [&state](const LapPosition& now, bool /*engineOn*/) {
                                    state.StepSpeed.growTo(now.n);
                                    state.StepSpeed(now.n) = now.speed;
                                    state.PointSpeed(now.p) = now.speed;
                                    state.PointSpeed(now.p + 1) = now.speed;
                                });

    // A lap given up at the end of the step table does not count as finished: every point the
    // car has not reached, p + 1 included, is cleared, so PointSpeed(100) is 0.
    if (run.stepLimitReached) {
        for (int k = at.p + 1; k <= PointCount; ++k) {
            state.PointSpeed(k) = 0.0;
        }
    }
    if (run.stalled) {
        for (int k = at.p; k <= PointCount; ++k) {
            state.PointSpeed(k) = 0.0;
        }
    }
    state.AverageSpeed = at.average;
    return run;
}

} // namespace

LapRun SimulateLap(ModGlobal& state, int firstLapBox, int lapLimit, const Car& car) {
    const Strategy strategy = StrategyOf(state);
    return SimulateWith(state, EngineOnOf(strategy), strategy.MotorDistance(), firstLapBox,
                        lapLimit, car);
}

LapRun SimulateLap(ModGlobal& state, const PulsePlan& plan, int firstLapBox, int lapLimit,
                   const Car& car) {
    return SimulateWith(
        state, [&plan](double d) { return plan.EngineOn(d); }, plan.MotorDistance(), firstLapBox,
        lapLimit, car);
}

} // namespace korlan
