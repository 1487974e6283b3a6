#pragma once

#include "firstcutoffs.h"
#include "incumbent.h"
#include "lapstepper.h"
#include "planrules.h"
#include "tailbounds.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace korlan {

// Every run whose engine first stops at one step, depth first over the steps: coasting on, the
// run branches at each step where the engine may restart, and the second burst at each step
// where it may stop again. Cut: branches that cannot beat the incumbent's cost, final coasts that
// the tail bounds show cannot finish or that cannot reach the minimum average, and bursts that
// the tail bounds show must run too far or too long before a coast can finish. Every part of a
// run's cost only grows as the run goes on. Only runs that keep the plan rules count.
class TrajectorySearch {
public:
    TrajectorySearch(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
                     Incumbent& incumbent, const std::atomic<bool>* cancel);

    // `secondBursts` false judges only the single burst (a quick first incumbent). False when
    // the search was cancelled before it had judged every run of the cut-off.
    bool Run(const FirstCutOff& cutOff, bool secondBursts);

    // A cost that no run of the cut-off with a second burst goes below in any part (the single
    // burst's is the cut-off's own): nothing when none can finish.
    [[nodiscard]] std::optional<RunCost> LeastCost(const FirstCutOff& cutOff);

    [[nodiscard]] std::uint64_t steps() const { return steps_; }

private:
    // `restart`: the window of the step that starts the burst, entered at `restartSpeed`.
    void SecondBurst(CarState car, const FirstCutOff& cutOff, const BoundaryWindow& restart,
                     double restartSpeed);
    void FinalCoast(CarState car, const FirstCutOff& cutOff, const SecondStretch& stretch,
                    std::int64_t burstSteps);
    // Whether no stop of a burst from `car` on, started in the window `restart` and at least
    // `least` metres long, can beat the incumbent (or tie with it); `steps`: the burst's steps
    // so far, 0 before it starts.
    [[nodiscard]] bool BurstCannotBeat(const CarState& car, const FirstCutOff& cutOff,
                                       const BoundaryWindow& restart, std::int64_t least,
                                       std::int64_t steps) const;
    [[nodiscard]] bool Cancelled() const;

    StepOutcome Step(CarState& car, bool engineOn) {
        ++steps_;
        const StepOutcome outcome = stepper_.Step(car, engineOn);
        return outcome == StepOutcome::Finished && !rules_.Counts(car) ? StepOutcome::Failed
                                                                       : outcome;
    }

    const LapStepper& stepper_;
    PlanRules rules_;
    const TailBounds& bounds_;
    Incumbent& incumbent_;
    const std::atomic<bool>* cancel_;
    std::uint64_t steps_ = 0;
};

} // namespace korlan
