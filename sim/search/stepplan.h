#pragma once

#include "lapstepper.h"
#include "pulseplan.h"

#include <optional>
#include <vector>

namespace korlan {

// A lap as the steps see it: where each step lands and whether the engine runs in it.
struct SteppedLap {
    std::vector<double> distances; // d after step i + 1; distances[0] = 0, the start line
    std::vector<double> speeds;    // StepSpeed(i + 1)
    std::vector<bool> engineOn;    // in step i + 1; engineOn[0] is not used
};

// The steps of the lap of `plan`.
[[nodiscard]] SteppedLap StepsOf(const LapStepper& stepper, const PulsePlan& plan);

// The plan of at most `mostPulses` stretches with the least motor distance whose engine runs in
// exactly the steps of `lap` that have it on: one stretch for each run of engine-on steps (a
// stretch split inside a run would pause for less than a step), each at least as long as the step
// that enters it and after a pause at least that long (the plan rules). Nothing when no plan
// gives those steps (too many runs, a run or a pause too short for its least stretch, the engine
// on in the last step).
[[nodiscard]] std::optional<PulsePlan> CheapestPlan(const SteppedLap& lap, int lapLimit,
                                                    int mostPulses);

// The runs of engine-on steps of a lap.
[[nodiscard]] int EngineRuns(const SteppedLap& lap);

} // namespace korlan
