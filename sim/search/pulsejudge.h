#pragma once

#include "lapstepper.h"
#include "planrules.h"
#include "pulsecost.h"
#include "pulseplan.h"

#include <cstdint>
#include <optional>

namespace korlan {

// What ranks a pulse plan that counts as an answer.
struct JudgedPlan {
    std::int64_t motorDistance = 0;
    double average = 0.0;  // AverageSpeed of its lap, m/s
    int steps = 0;         // N of its lap
    int onSteps = 0;       // its engine-on steps: seconds of engine
    int starts = 0;        // how often its engine goes from off to on (off before the line)
    double onMetres = 0.0; // the distance its engine-on steps drive

    [[nodiscard]] double Price(const PulseCost& cost) const {
        return cost.Of(motorDistance, onSteps, starts);
    }
};

// The lap of `plan`, stepped with the very doubles SimulateLap gives, judged as every search
// judges its answers: it reaches the lap limit with the minimum average and speed, and keeps the
// plan rules (a standing start leaves the line under power; after the first step the engine
// starts only at the engine start speed or faster; each stretch, and each pause before one, is
// at least as long as the step in which the engine first runs in that stretch). Nothing when it
// does not count.
[[nodiscard]] std::optional<JudgedPlan>
JudgePulsePlan(const LapStepper& stepper, const PlanRules& rules, const PulsePlan& plan);

// Least motor distance first, then the fewest pulses, then the highest average, then the
// smallest plan.
[[nodiscard]] bool PlanRanks(const PulsePlan& better, const JudgedPlan& betterLap,
                             const PulsePlan& than, const JudgedPlan& thanLap);

// By the cost's price first. For the fuel burned, ties go to fewer starts, then less engine-on
// distance driven, then the shorter lap, then fewer pulses, then as above; for the engine-on
// distance, as above.
[[nodiscard]] bool PlanRanks(const PulsePlan& better, const JudgedPlan& betterLap,
                             const PulsePlan& than, const JudgedPlan& thanLap,
                             const PulseCost& cost);

} // namespace korlan
