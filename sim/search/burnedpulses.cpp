/*
 * Searches a lap's steps depth first for the cheapest pulse plan of at most `mostPulses` engine-on
 * runs. Visit splits each step into a coasting branch and a powered one. Advance steps the car,
 * pushes that step onto `lap_`, offers a finished lap or recurses unless Hopeless prunes, then
 * pops the step, so `lap_` always holds the current path. The best plan so far, taken from the
 * seed at first, is the shared state that Worse and Hopeless measure against, so a good seed
 * prunes sooner.
 */
#include "burnedpulses.h"

#include "stepplan.h"

#include <cstddef>
#include <limits>

namespace korlan {

namespace {

// How often the search looks at `cancel`, in steps.
constexpr std::uint64_t CancelInterval = 4096;

// Where the lap stands in the depth-first search: what it has burned and the open stretch.
struct Burn {
    // Engine-on runs started so far; never more than `mostPulses_`.
    int runs = 0;
    int onSteps = 0;
    double onMetres = 0.0;
    bool on = false;
    // Set only when a run opens, from that step's window and the car's speed there.
    BoundaryWindow restart; // where the open stretch may start
    std::int64_t least = 0; // its least length
};

class BurnedSearch {
public:
    BurnedSearch(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
                 const EnergyBound& energy, const PulseCost& cost, int mostPulses,
                 const std::atomic<bool>* cancel)
        : stepper_(stepper), rules_(rules), bounds_(bounds), energy_(energy), cost_(cost),
          mostPulses_(mostPulses), cancel_(cancel) {}

    BurnedPulsesOutcome Run(const std::optional<PricedPlan>& seed,
                            const std::function<void(double)>& report) {
        best_ = seed;
        const CarState start = stepper_.Start();
        // The start state goes into `lap_` first, so a finished lap handed to CheapestPlan holds
        // every state from the line.
        lap_.distances.push_back(start.d);
        lap_.speeds.push_back(start.speed);
        lap_.engineOn.push_back(false);
        report_ = report;
        Visit(start, Burn{});
        return {best_, stopped_, steps_};
    }

private:
    // Depth first over the lap's steps, one level a step.
    void Visit(const CarState& car, const Burn& burn) { // NOLINT(misc-no-recursion)
        // On the step that reaches the lap limit only the coasting branch is tried.
        const bool last = car.d + car.speed >= stepper_.lapLimit();
        const BoundaryWindow window = stepper_.NextWindow(car);
        const bool first = car.n == 1;
        // Coasting is barred on step 1 when the rules want power from the line. An open run may
        // end here only if ShortestSecondStretch accepts its window and least length.
        if (!(first && rules_.powerFromTheLine) &&
            (!burn.on || ShortestSecondStretch(burn.restart, window, burn.least))) {
            Burn off = burn;
            off.on = false;
            Advance(car, off);
        }
        if (last || stopped_) {
            return;
        }
        Burn on = burn;
        if (!burn.on) {
            // A new run needs a non-empty window and a pulse left. After step 1 it also needs
            // MayStart to allow it.
            if (window.empty() || burn.runs >= mostPulses_ || !(first || rules_.MayStart(car))) {
                return;
            }
            ++on.runs;
            on.on = true;
            on.restart = window;
            on.least = LeastStretch(car.speed);
        }
        ++on.onSteps;
        // Under power this step drives `car.speed` metres, which Worse uses to break ties.
        on.onMetres += car.speed;
        Advance(car, on);
    }

    void Advance(const CarState& from, const Burn& burn) { // NOLINT(misc-no-recursion)
        // The flag is read only every CancelInterval steps. Once set, `stopped_` stays true and
        // every later call returns at once.
        if (++steps_ % CancelInterval == 0 && cancel_ != nullptr &&
            cancel_->load(std::memory_order_relaxed)) {
            stopped_ = true;
        }
        if (stopped_) {
            return;
        }
        CarState car = from;
        StepOutcome outcome = stepper_.Step(car, burn.on);
        // A lap that ends but does not count under the rules is dropped like a failed step.
        if (outcome == StepOutcome::Finished && !rules_.Counts(car)) {
            outcome = StepOutcome::Failed;
        }
        if (outcome == StepOutcome::Failed) {
            return;
        }
        lap_.distances.push_back(car.d);
        lap_.speeds.push_back(car.speed);
        lap_.engineOn.push_back(burn.on);
        if (outcome == StepOutcome::Finished) {
            if (!Worse(burn.onSteps, burn.runs, burn.onMetres)) {
                Offer();
            }
        } else if (!Hopeless(car, burn)) {
            Visit(car, burn);
        }
        lap_.distances.pop_back();
        lap_.speeds.pop_back();
        lap_.engineOn.pop_back();
        if (report_ && lap_.distances.size() == 2) {
            report_(0.5); // the first step's branch is done
        }
    }

    // Whether no lap from here can finish, or beat the best: by its price, then its starts, then
    // the distance its engine-on steps drive.
    [[nodiscard]] bool Hopeless(const CarState& car, const Burn& burn) const {
        // With every pulse used, a coasting car must coast to the end, so it is pruned when the
        // tail bounds or the average rule say it cannot. A powered car is pruned when LeastStop
        // finds no place to stop.
        if (burn.runs == mostPulses_) {
            if (!burn.on && (bounds_.CoastFails(car) || stepper_.CoastMissesAverage(car))) {
                return true;
            }
            if (burn.on) {
                const std::optional<std::int64_t> stop = bounds_.LeastStop(car);
                if (stop && *stop == TailBounds::NoStop) {
                    return true;
                }
            }
        }
        const int more = energy_.LeastOnSteps(car);
        // Coasting with more engine-on steps still needed means one more start.
        const int starts = burn.runs + (!burn.on && more > 0 ? 1 : 0);
        // A very large count of further steps is taken to mean the lap cannot finish.
        if (starts > mostPulses_ || more >= std::numeric_limits<int>::max() / 8) {
            return true;
        }
        return Worse(burn.onSteps + more, starts, burn.onMetres);
    }

    // Whether a lap of at least these engine-on steps, starts and distance under power ranks
    // below the best.
    [[nodiscard]] bool Worse(int onSteps, int starts, double onMetres) const {
        if (!best_) {
            return false;
        }
        const double price = cost_.Of(0, onSteps, starts);
        const double bestPrice = best_->lap.Price(cost_);
        if (price != bestPrice) {
            return price > bestPrice;
        }
        if (starts != best_->lap.starts) {
            return starts > best_->lap.starts;
        }
        // Equal distance is not worse, so an equal lap is still offered and PlanRanks decides
        // between the two.
        return onMetres > best_->lap.onMetres;
    }

    void Offer() {
        // The finished steps become their cheapest plan within the cost's stretch limit, and are
        // then judged. Only a judged plan that PlanRanks puts above the best replaces it.
        const std::optional<PulsePlan> plan =
            CheapestPlan(lap_, stepper_.lapLimit(), cost_.Stretches(EngineRuns(lap_), mostPulses_));
        if (!plan) {
            return;
        }
        const std::optional<JudgedPlan> judged = JudgePulsePlan(stepper_, rules_, *plan);
        if (judged && (!best_ || PlanRanks(*plan, *judged, best_->plan, best_->lap, cost_))) {
            best_ = PricedPlan{*plan, *judged};
        }
    }

    const LapStepper& stepper_;
    PlanRules rules_;
    const TailBounds& bounds_;
    const EnergyBound& energy_;
    PulseCost cost_;
    int mostPulses_;
    const std::atomic<bool>* cancel_;
    std::function<void(double)> report_;
    std::optional<PricedPlan> best_;
    SteppedLap lap_;
    std::uint64_t steps_ = 0;
    bool stopped_ = false;
};

} // namespace

BurnedPulsesOutcome SearchBurnedPulses(const LapStepper& stepper, const PlanRules& rules,
                                       const TailBounds& bounds, const EnergyBound& energy,
                                       const PulseCost& cost, int mostPulses,
                                       const std::optional<PricedPlan>& seed,
                                       const std::atomic<bool>* cancel,
                                       const std::function<void(double)>& report) {
    BurnedSearch search(stepper, rules, bounds, energy, cost, mostPulses, cancel);
    return search.Run(seed, report);
}

} // namespace korlan
