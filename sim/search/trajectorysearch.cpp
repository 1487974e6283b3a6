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

bool TrajectorySearch::BurstCannotBeat(const CarState& car, std::int64_t firstStretch,
                                       const BoundaryWindow& restart, std::int64_t least,
                                       std::int64_t bound) const {
    const std::optional<std::int64_t> stop = bounds_.LeastStop(car);
    return stop && (*stop == TailBounds::NoStop ||
                    firstStretch + std::max(*stop - restart.hi, least) > bound);
}

// The engine stops at the step of `cutOff` and coasts. Ending the lap that way is the single
// burst; a restart at a later step opens the second burst. A restart on the lap's last step
// is no restart: that step reaches every boundary left and runs with the engine off.
bool TrajectorySearch::Run(const FirstCutOff& cutOff, bool secondBursts) {
    const std::int64_t firstStretch = cutOff.FirstStretch();
    Candidate single;
    single.strategy = cutOff.SingleBurst();
    single.firstStart = cutOff.firstStart;
    single.motorDistance = cutOff.SingleBurstMotorDistance();

    CarState car = cutOff.car;
    for (;;) {
        const StepOutcome outcome = Step(car, false);
        if (outcome == StepOutcome::Finished) {
            single.average = car.average;
            incumbent_.Offer(single);
            return true;
        }
        if (outcome == StepOutcome::Failed) {
            return true;
        }
        if (Cancelled()) {
            return false;
        }
        const std::int64_t bound = incumbent_.MotorDistanceBound();
        // A second burst adds at least one metre: it stops beyond the step where it starts.
        if (!secondBursts || firstStretch + 1 > bound) {
            if (single.motorDistance > bound || stepper_.CoastMissesAverage(car) ||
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
        if (!BurstCannotBeat(car, firstStretch, restart, least, bound)) {
            CarState on = car;
            if (Step(on, true) == StepOutcome::Going) {
                SecondBurst(on, cutOff, restart, car.speed);
            }
        }
    }
}

// Runs the cut-off's coast once and bounds each restart's burst; a restart whose first step
// under power leaves the envelope's regime (a car slow enough for the power's kick) is bounded
// from the state after that step.
std::int64_t TrajectorySearch::LeastMotorDistance(const FirstCutOff& cutOff) {
    std::int64_t least = TailBounds::NoStop;
    CarState car = cutOff.car;
    while (Step(car, false) == StepOutcome::Going) {
        const BoundaryWindow restart = stepper_.NextWindow(car);
        if (restart.empty() || car.d + car.speed >= stepper_.lapLimit() || !rules_.MayStart(car)) {
            continue;
        }
        std::optional<std::int64_t> stop = bounds_.LeastStop(car);
        if (!stop) {
            CarState on = car;
            if (Step(on, true) != StepOutcome::Going) {
                continue;
            }
            stop = bounds_.LeastStop(on);
            if (!stop) {
                stop = static_cast<std::int64_t>(std::floor(on.d)) + 1;
            }
        }
        if (*stop != TailBounds::NoStop) {
            least = std::min(least, cutOff.FirstStretch() +
                                        std::max(*stop - restart.hi, LeastStretch(car.speed)));
        }
    }
    return least;
}

// The engine runs again; at each step the second burst may end (the shortest stretch the
// windows and the rules allow), and the motor distance of doing so only grows from step to step.
void TrajectorySearch::SecondBurst(CarState car, const FirstCutOff& cutOff,
                                   const BoundaryWindow& restart, double restartSpeed) {
    const std::int64_t firstStretch = cutOff.FirstStretch();
    const std::int64_t least = LeastStretch(restartSpeed);
    for (int step = 0;; ++step) {
        const BoundaryWindow stop = stepper_.NextWindow(car);
        const std::int64_t bound = incumbent_.MotorDistanceBound();
        const std::int64_t motorDistance = firstStretch + LeastSecondStretch(restart, stop, least);
        if (motorDistance > bound || (step % BurstCheckInterval == 0 &&
                                      BurstCannotBeat(car, firstStretch, restart, least, bound))) {
            return;
        }
        if (const std::optional<SecondStretch> stretch =
                ShortestSecondStretch(restart, stop, least)) {
            FinalCoast(car, cutOff, *stretch);
        }
        if (car.d + car.speed >= stepper_.lapLimit() || Step(car, true) != StepOutcome::Going) {
            return;
        }
    }
}

void TrajectorySearch::FinalCoast(CarState car, const FirstCutOff& cutOff,
                                  const SecondStretch& stretch) {
    if (bounds_.CoastFails(car)) {
        return;
    }
    Candidate candidate;
    candidate.motorDistance = cutOff.FirstStretch() + stretch.length();
    candidate.strategy =
        Strategy::Metres(cutOff.deactivation1, stretch.activation2, stretch.deactivation2);
    candidate.firstStart = cutOff.firstStart;
    for (int step = 1;; ++step) {
        const StepOutcome outcome = Step(car, false);
        if (outcome == StepOutcome::Finished) {
            candidate.average = car.average;
            incumbent_.Offer(candidate);
            return;
        }
        if (outcome == StepOutcome::Failed || bounds_.CoastFails(car)) {
            return;
        }
        if (step % CoastCheckInterval == 0 &&
            (candidate.motorDistance > incumbent_.MotorDistanceBound() ||
             stepper_.CoastMissesAverage(car))) {
            return;
        }
    }
}

} // namespace korlan
