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

TrajectorySearch::TrajectorySearch(const LapStepper& stepper, const TailBounds& bounds,
                                   Incumbent& incumbent, const std::atomic<bool>* cancel)
    : stepper_(stepper), bounds_(bounds), incumbent_(incumbent), cancel_(cancel) {}

bool TrajectorySearch::Cancelled() const {
    return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
}

bool TrajectorySearch::BurstCannotBeat(const CarState& car, int deactivation1, int activation2,
                                       std::int64_t bound) const {
    const std::optional<std::int64_t> stop = bounds_.LeastStop(car);
    return stop && (*stop == TailBounds::NoStop || deactivation1 + (*stop - activation2) > bound);
}

// The engine stops at the step of `cutOff` and coasts. Ending the lap that way is the single
// burst; a restart at a later step opens the second burst. A restart on the lap's last step
// is no restart: that step reaches every boundary left and runs with the engine off.
bool TrajectorySearch::Run(const FirstCutOff& cutOff, bool secondBursts) {
    const int deactivation1 = cutOff.deactivation1;
    Candidate single;
    if (cutOff.widestEarlier) {
        const BoundaryWindow gap = *cutOff.widestEarlier;
        single.strategy = Strategy::Metres(gap.lo, gap.hi, deactivation1);
        single.motorDistance = deactivation1 - (gap.hi - gap.lo);
    } else {
        single.strategy = Strategy::Metres(deactivation1, deactivation1, deactivation1);
        single.motorDistance = deactivation1;
    }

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
        if (!secondBursts || deactivation1 + 1 > bound) {
            if (single.motorDistance > bound || stepper_.CoastMissesAverage(car) ||
                bounds_.CoastFails(car)) {
                return true;
            }
            continue;
        }
        const BoundaryWindow restart = stepper_.NextWindow(car);
        if (!restart.empty() && car.d + car.speed < stepper_.lapLimit() &&
            !BurstCannotBeat(car, deactivation1, restart.hi, bound)) {
            CarState on = car;
            if (Step(on, true) == StepOutcome::Going) {
                // The latest restart in the window: the least motor distance for this run.
                SecondBurst(on, deactivation1, restart.hi);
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
        if (restart.empty() || car.d + car.speed >= stepper_.lapLimit()) {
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
            least = std::min(least, cutOff.deactivation1 + (*stop - restart.hi));
        }
    }
    return least;
}

// The engine runs again; at each step the second burst may end (the least Deactivation2 of the
// step's window), and the motor distance of doing so only grows from step to step.
void TrajectorySearch::SecondBurst(CarState car, int deactivation1, int activation2) {
    for (int step = 0;; ++step) {
        const BoundaryWindow stop = stepper_.NextWindow(car);
        const std::int64_t bound = incumbent_.MotorDistanceBound();
        const std::int64_t motorDistance =
            static_cast<std::int64_t>(deactivation1) + (stop.lo - activation2);
        if (motorDistance > bound || (step % BurstCheckInterval == 0 &&
                                      BurstCannotBeat(car, deactivation1, activation2, bound))) {
            return;
        }
        if (!stop.empty()) {
            FinalCoast(car, deactivation1, activation2, stop.lo);
        }
        if (car.d + car.speed >= stepper_.lapLimit() || Step(car, true) != StepOutcome::Going) {
            return;
        }
    }
}

void TrajectorySearch::FinalCoast(CarState car, int deactivation1, int activation2,
                                  int deactivation2) {
    if (bounds_.CoastFails(car)) {
        return;
    }
    Candidate candidate;
    candidate.motorDistance =
        static_cast<std::int64_t>(deactivation1) + (deactivation2 - activation2);
    candidate.strategy = Strategy::Metres(deactivation1, activation2, deactivation2);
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
