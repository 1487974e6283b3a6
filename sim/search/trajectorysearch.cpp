#include "trajectorysearch.h"

#include <algorithm>
#include <cmath>

namespace korlan {

namespace {

// How often a final coast looks at the average bound again, and a burst at its tail bound, in
// steps.
constexpr int CoastCheckInterval = 8;
constexpr int BurstCheckInterval = 8;

} // namespace

TrajectorySearch::TrajectorySearch(const LapStepper& stepper, const PlanRules& rules,
                                   const TailBounds& bounds, Incumbent& incumbent,
                                   const std::atomic<bool>* cancel)
    : stepper_(stepper), rules_(rules), bounds_(bounds), incumbent_(incumbent), cancel_(cancel) {}

bool TrajectorySearch::Cancelled() const {
    return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
}

// A burst not yet started drives one step at least.
bool TrajectorySearch::BurstCannotBeat(const CarState& car, const FirstCutOff& cutOff,
                                       const BoundaryWindow& restart, std::int64_t least,
                                       std::int64_t steps) const {
    const std::optional<TailBounds::BurstFloor> burst = bounds_.LeastBurst(car);
    if (!burst) {
        return false;
    }
    const std::int64_t more = std::max<std::int64_t>(burst->steps, steps == 0 ? 1 : 0);
    return burst->stop == TailBounds::NoStop ||
           incumbent_.Beats(
               cutOff.WithSecondBurst(steps + more, std::max(burst->stop - restart.hi, least)));
}

// The engine stops at the step of `cutOff` and coasts. Ending the lap that way is the single
// burst; a restart at a later step opens the second burst. A restart on the lap's last step
// is no restart: that step reaches every boundary left and runs with the engine off.
bool TrajectorySearch::Run(const FirstCutOff& cutOff, bool secondBursts) {
    Candidate single;
    single.strategy = cutOff.SingleBurst();
    single.firstStart = cutOff.firstStart;
    single.motorDistance = cutOff.SingleBurstMotorDistance();
    single.engineOnSteps = cutOff.engineOnSteps;
    single.engineStarts = cutOff.FirstStarts();
    // A second burst adds at least one step and one metre: it stops beyond the step where it
    // starts.
    const RunCost leastSecond = cutOff.WithSecondBurst(1, 1);

    CarState car = cutOff.car;
    for (;;) {
        const StepOutcome outcome = Step(car, false);
        if (outcome == StepOutcome::Finished) {
            single.average = car.average;
            single.lapSteps = car.n;
            incumbent_.Offer(single);
            return true;
        }
        if (outcome == StepOutcome::Failed) {
            return true;
        }
        if (Cancelled()) {
            return false;
        }
        if (!secondBursts || incumbent_.Beats(leastSecond)) {
            if (incumbent_.Beats(single.Cost()) || stepper_.CoastMissesAverage(car) ||
                bounds_.CoastFails(car)) {
                return true;
            }
            continue;
        }
        const BoundaryWindow restart =
            AfterPause(stepper_.NextWindow(car), cutOff.deactivation1, car.speed);
        if (restart.empty() || car.d + car.speed >= stepper_.lapLimit() || !rules_.MayStart(car)) {
            continue;
        }
        const std::int64_t least = LeastStretch(car.speed);
        if (!BurstCannotBeat(car, cutOff, restart, least, 0)) {
            CarState on = car;
            if (Step(on, true) == StepOutcome::Going) {
                SecondBurst(on, cutOff, restart, car.speed);
            }
        }
    }
}

// Runs the cut-off's coast once and bounds each restart's burst; a restart whose first step
// under power leaves the envelope's regime (a car slow enough for the power's kick) is bounded
// from the state after that step. Each part is the least over the restarts on its own.
std::optional<RunCost> TrajectorySearch::LeastCost(const FirstCutOff& cutOff) {
    std::optional<RunCost> least;
    CarState car = cutOff.car;
    while (Step(car, false) == StepOutcome::Going) {
        const BoundaryWindow restart = stepper_.NextWindow(car);
        if (restart.empty() || car.d + car.speed >= stepper_.lapLimit() || !rules_.MayStart(car)) {
            continue;
        }
        std::optional<TailBounds::BurstFloor> burst = bounds_.LeastBurst(car);
        if (burst) {
            burst->steps = std::max<std::int64_t>(burst->steps, 1);
        } else {
            CarState on = car;
            if (Step(on, true) != StepOutcome::Going) {
                continue;
            }
            burst = bounds_.LeastBurst(on);
            if (burst) {
                burst->steps += 1;
            } else {
                burst = TailBounds::BurstFloor{static_cast<std::int64_t>(std::floor(on.d)) + 1, 1};
            }
        }
        if (burst->stop != TailBounds::NoStop) {
            const RunCost cost = cutOff.WithSecondBurst(
                burst->steps, std::max(burst->stop - restart.hi, LeastStretch(car.speed)));
            if (!least) {
                least = cost;
            } else {
                least->engineOnSteps = std::min(least->engineOnSteps, cost.engineOnSteps);
                least->engineStarts = std::min(least->engineStarts, cost.engineStarts);
                least->motorDistance = std::min(least->motorDistance, cost.motorDistance);
            }
        }
    }
    return least;
}

// The engine runs again; at each step the second burst may end (the shortest stretch the
// windows and the rules allow), and the cost of doing so only grows from step to step.
void TrajectorySearch::SecondBurst(CarState car, const FirstCutOff& cutOff,
                                   const BoundaryWindow& restart, double restartSpeed) {
    const std::int64_t least = LeastStretch(restartSpeed);
    for (std::int64_t steps = 1;; ++steps) {
        const BoundaryWindow stop = stepper_.NextWindow(car);
        const RunCost cost =
            cutOff.WithSecondBurst(steps, LeastSecondStretch(restart, stop, least));
        if (incumbent_.Beats(cost) || ((steps - 1) % BurstCheckInterval == 0 &&
                                       BurstCannotBeat(car, cutOff, restart, least, steps))) {
            return;
        }
        if (const std::optional<SecondStretch> stretch =
                ShortestSecondStretch(restart, stop, least)) {
            FinalCoast(car, cutOff, *stretch, steps);
        }
        if (car.d + car.speed >= stepper_.lapLimit() || Step(car, true) != StepOutcome::Going) {
            return;
        }
    }
}

void TrajectorySearch::FinalCoast(CarState car, const FirstCutOff& cutOff,
                                  const SecondStretch& stretch, std::int64_t burstSteps) {
    if (bounds_.CoastFails(car)) {
        return;
    }
    Candidate candidate;
    const RunCost cost = cutOff.WithSecondBurst(burstSteps, stretch.length());
    candidate.motorDistance = cost.motorDistance;
    candidate.engineOnSteps = static_cast<int>(cost.engineOnSteps);
    candidate.engineStarts = static_cast<int>(cost.engineStarts);
    candidate.strategy =
        Strategy::Metres(cutOff.deactivation1, stretch.activation2, stretch.deactivation2);
    candidate.firstStart = cutOff.firstStart;
    for (int step = 1;; ++step) {
        const StepOutcome outcome = Step(car, false);
        if (outcome == StepOutcome::Finished) {
            candidate.average = car.average;
            candidate.lapSteps = car.n;
            incumbent_.Offer(candidate);
            return;
        }
        if (outcome == StepOutcome::Failed || bounds_.CoastFails(car)) {
            return;
        }
        if (step % CoastCheckInterval == 0 &&
            (incumbent_.Beats(cost) || stepper_.CoastMissesAverage(car))) {
            return;
        }
    }
}

} // namespace korlan
