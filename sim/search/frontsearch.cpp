#include "frontsearch.h"

#include "lapstep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace korlan {

namespace {

// How often a final coast looks at its bound again, and a burst at its tail bound, in steps.
constexpr int CoastCheckInterval = 8;
constexpr int BurstCheckInterval = 8;

} // namespace

FrontSearch::FrontSearch(const LapStepper& stepper, const PlanRules& rules, const TailBounds& tails,
                         const CoastBound& bound, FrontBest& best, const std::atomic<bool>* cancel)
    : stepper_(stepper), rules_(rules), tails_(tails), bound_(bound), best_(best), cancel_(cancel) {
}

bool FrontSearch::Cancelled() const {
    return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
}

// The engine stops at the step of `cutOff` and coasts. Ending the lap that way is the single
// burst; a restart at a later step opens the second burst. A restart on the lap's last step
// is no restart: that step reaches every boundary left and runs with the engine off.
bool FrontSearch::Run(const FirstCutOff& cutOff, bool secondBursts) {
    FrontCandidate single;
    single.strategy = cutOff.SingleBurst();
    single.motorDistance = cutOff.SingleBurstMotorDistance();
    single.engineOnSteps = cutOff.engineOnSteps;
    single.engineStarts = cutOff.FirstStarts();

    CarState car = cutOff.car;
    for (;;) {
        const StepOutcome outcome = Step(car, false);
        if (outcome == StepOutcome::Finished) {
            single.lapTime = car.n - 1;
            single.average = car.average;
            best_.Offer(single);
            return true;
        }
        if (outcome == StepOutcome::Failed) {
            return true;
        }
        if (Cancelled()) {
            return false;
        }
        // Every run from here takes another step at least, and a second burst adds to the
        // single burst's cost.
        if (best_.Beaten(car.n, single.Cost())) {
            return true;
        }
        if (!secondBursts) {
            if (tails_.CoastFails(car)) {
                return true;
            }
            continue;
        }
        const BoundaryWindow restart =
            AfterPause(stepper_.NextWindow(car), cutOff.deactivation1, car.speed);
        if (restart.empty() || car.d + car.speed >= stepper_.lapLimit() || !rules_.MayStart(car)) {
            continue;
        }
        // The burst's first stop whose coast may finish, and what stopping there at least costs.
        const std::optional<TailBounds::BurstFloor> burst = tails_.LeastBurst(car);
        if (burst && burst->stop == TailBounds::NoStop) {
            continue;
        }
        const std::int64_t least = LeastStretch(car.speed);
        const RunCost leastCost =
            burst ? cutOff.WithSecondBurst(std::max<std::int64_t>(burst->steps, 1),
                                           std::max(burst->stop - restart.hi, least))
                  : cutOff.WithSecondBurst(1, least);
        if (!best_.Beaten(std::max(car.n + 1, tails_.LeastLapTime(car)), leastCost) &&
            !SecondBurst(car, cutOff, restart, burst ? burst->stop : 0)) {
            return false;
        }
    }
}

// The engine runs again from the next step. At each later step the second burst may end (the
// shortest stretch that the windows and the rules allow: the least motor distance for this
// run); the cost of doing so only grows from step to step, and the least lap time of all later
// ends is known once the burst has been run.
bool FrontSearch::SecondBurst(const CarState& coasting, const FirstCutOff& cutOff,
                              const BoundaryWindow& restart, std::int64_t firstStop) {
    const std::int64_t least = LeastStretch(coasting.speed);
    CarState car = coasting;
    if (Step(car, true) != StepOutcome::Going) {
        return true;
    }
    stops_.clear();
    for (std::int64_t steps = 1;; ++steps) {
        const BoundaryWindow stop = stepper_.NextWindow(car);
        // Stopping here or later costs no less, and the lap takes another step at least; every
        // few steps the tail bounds say more.
        const RunCost cost =
            cutOff.WithSecondBurst(steps, LeastSecondStretch(restart, stop, least));
        if (best_.Beaten(car.n, cost)) {
            break;
        }
        if (stop.hi >= firstStop) {
            if (const std::optional<SecondStretch> stretch =
                    ShortestSecondStretch(restart, stop, least)) {
                stops_.push_back({car, *stretch, cutOff.WithSecondBurst(steps, stretch->length()),
                                  bound_.LeastLapTime(car)});
            }
        }
        if ((steps - 1) % BurstCheckInterval == 0) {
            const std::optional<TailBounds::BurstFloor> later = tails_.LeastBurst(car);
            if (later && later->stop == TailBounds::NoStop) {
                break;
            }
            // The stops after this one drive one more step at least.
            const RunCost laterCost =
                cutOff.WithSecondBurst(steps + std::max<std::int64_t>(later ? later->steps : 0, 1),
                                       cost.motorDistance - cutOff.FirstStretch());
            if (best_.Beaten(tails_.LeastLapTime(car), laterCost)) {
                break;
            }
        }
        if (car.d + car.speed >= stepper_.lapLimit() || Step(car, true) != StepOutcome::Going) {
            break;
        }
    }
    int laterLeast = std::numeric_limits<int>::max();
    for (std::size_t i = stops_.size(); i-- > 0;) {
        laterLeast = std::min(laterLeast, stops_[i].leastLapTime);
        stops_[i].leastLapTime = laterLeast;
    }
    for (const Stop& stop : stops_) {
        if (best_.Beaten(stop.leastLapTime, stop.cost)) {
            return true; // neither this end nor any later one
        }
        if (best_.Beaten(bound_.LeastLapTime(stop.car), stop.cost)) {
            continue;
        }
        const Strategy strategy = Strategy::Metres(cutOff.deactivation1, stop.stretch.activation2,
                                                   stop.stretch.deactivation2);
        if (!FinalCoast(stop.car, strategy, stop.cost)) {
            return false;
        }
    }
    return true;
}

bool FrontSearch::FinalCoast(CarState car, const Strategy& strategy, const RunCost& cost) {
    for (int step = 1;; ++step) {
        const StepOutcome outcome = Step(car, false);
        if (outcome == StepOutcome::Finished) {
            best_.Offer({car.n - 1, cost.motorDistance, car.average, strategy,
                         static_cast<int>(cost.engineOnSteps),
                         static_cast<int>(cost.engineStarts)});
            return true;
        }
        if (outcome == StepOutcome::Failed) {
            return true;
        }
        if (step % CoastCheckInterval == 0) {
            if (Cancelled()) {
                return false;
            }
            if (best_.Beaten(bound_.LeastLapTime(car), cost)) {
                return true;
            }
        }
    }
}

} // namespace korlan
