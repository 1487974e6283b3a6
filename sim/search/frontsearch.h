#pragma once

#include "coastbound.h"
#include "firstcutoffs.h"
#include "frontbest.h"
#include "lapstepper.h"
#include "planrules.h"
#include "tailbounds.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace korlan {

// Every run whose engine first stops at one step, as pairs (lap time, cost) offered
// to the table: the single burst, and each second burst, from each step where the engine may
// restart to each step where it may stop again. A run is followed only while it may still
// reach a pair that the table's pairs do not match or beat, and a coast only while the tail
// bounds do not show that it fails. Only runs that keep the plan rules count.
class FrontSearch {
public:
    FrontSearch(const LapStepper& stepper, const PlanRules& rules, const TailBounds& tails,
                const CoastBound& bound, FrontBest& best, const std::atomic<bool>* cancel);

    // `secondBursts` false judges only the single burst (quick first pairs). False when the
    // search was cancelled before it had judged every run of the cut-off.
    bool Run(const FirstCutOff& cutOff, bool secondBursts);

    [[nodiscard]] std::uint64_t steps() const { return steps_; }

private:
    // The state before a step of the second burst at which the engine may stop.
    struct Stop {
        CarState car;
        SecondStretch stretch; // the least motor distance of stopping there
        RunCost cost;          // of the run that stops there
        int leastLapTime = 0;  // coasting from there
    };

    // `firstStop`: no stop before this Deactivation2 has a coast that may finish.
    bool SecondBurst(const CarState& coasting, const FirstCutOff& cutOff,
                     const BoundaryWindow& restart, std::int64_t firstStop);
    bool FinalCoast(CarState car, const Strategy& strategy, const RunCost& cost);
    [[nodiscard]] bool Cancelled() const;

    StepOutcome Step(CarState& car, bool engineOn) {
        ++steps_;
        const StepOutcome outcome = stepper_.Step(car, engineOn);
        return outcome == StepOutcome::Finished && !rules_.Counts(car) ? StepOutcome::Failed
                                                                       : outcome;
    }

    const LapStepper& stepper_;
    PlanRules rules_;
    const TailBounds& tails_;
    const CoastBound& bound_;
    FrontBest& best_;
    const std::atomic<bool>* cancel_;
    std::vector<Stop> stops_;
    std::uint64_t steps_ = 0;
};

} // namespace korlan
