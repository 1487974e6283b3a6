#include "pulseoptimiser.h"

#include "burnedpulses.h"
#include "energybound.h"
#include "incumbent.h"
#include "lapenergy.h"
#include "lapstepper.h"
#include "parallelloop.h"
#include "planrules.h"
#include "pulsebound.h"
#include "pulsecost.h"
#include "pulsejudge.h"
#include "pulselabels.h"
#include "stepplan.h"
#include "tailbounds.h"
#include "twopulses.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <limits>
#include <vector>

namespace korlan {

namespace {

// The finished laps of the label search that are made into plans and judged.
constexpr std::size_t LapsToPlan = 64;

// The searches of one request, and the best plan they have judged.
class PulseSearch {
public:
    PulseSearch(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                const SearchControl& control, bool bounding)
        : stepper_(track, request.firstLapBox, lapLimit,
                   {request.minAverageKmh, request.minSpeedKmh}, request.car),
          threads_(SearchThreads(control.threads)), bounds_(stepper_, threads_),
          rules_(PlanRules::For(request.firstLapBox, request.car, request.minSpeedKmh)),
          cost_(PulseCost::For(request.objective, request.car)), energy_(stepper_, rules_),
          control_(control), bounding_(bounding) {}

    [[nodiscard]] const LapStepper& stepper() const { return stepper_; }
    [[nodiscard]] const PlanRules& rules() const { return rules_; }
    [[nodiscard]] const PulseCost& cost() const { return cost_; }
    [[nodiscard]] const EnergyBound& energy() const { return energy_; }
    [[nodiscard]] const std::optional<PricedPlan>& best() const { return best_; }
    [[nodiscard]] int threads() const { return threads_; }
    std::uint64_t& steps() { return steps_; }

    void Offer(const PulsePlan& plan) {
        const std::optional<JudgedPlan> lap = JudgePulsePlan(stepper_, rules_, plan);
        if (lap && (!best_ || PlanRanks(plan, *lap, best_->plan, best_->lap, cost_))) {
            best_ = PricedPlan{plan, *lap};
        }
    }
    void Offer(const std::optional<PricedPlan>& priced) {
        if (priced &&
            (!best_ || PlanRanks(priced->plan, priced->lap, best_->plan, best_->lap, cost_))) {
            best_ = priced;
        }
    }

    // Tells the control how far the search is: the plans' searches are the first half of the
    // work when a bound follows.
    void Report(double fraction) const {
        std::optional<std::int64_t> least;
        if (const std::optional<Candidate> pair =
                pairs_ != nullptr ? pairs_->Best() : std::nullopt) {
            least = pair->motorDistance;
        }
        if (best_ && (!least || best_->lap.motorDistance < *least)) {
            least = best_->lap.motorDistance;
        }
        control_.Report(fraction, least);
    }
    void SearchReport(double fraction) const { Report((bounding_ ? 0.5 : 1.0) * fraction); }

    // The label search with up to `mostPulses` stretches, bounded by the best so far (`seeded`:
    // the answer of fewer pulses, of the same search); false when cancelled.
    bool Labels(int mostPulses, bool seeded, const std::function<void(double)>& report) {
        // A coarse pass first gives a bound that lets the finer one drop most of its cars; with
        // the answer of fewer pulses as its bound, the fine pass runs alone.
        const std::size_t first = seeded ? std::size(LabelPasses) - 1 : 0;
        for (std::size_t pass = first; pass < std::size(LabelPasses); ++pass) {
            const double bound =
                best_ ? best_->lap.Price(cost_)
                      : static_cast<double>(std::numeric_limits<std::int64_t>::max());
            bool cancelled = false;
            const std::vector<FinishedLap> laps =
                SearchLabels(stepper_, rules_, bounds_, mostPulses, bound, LabelPasses[pass],
                             LapsToPlan, control_.cancel, cancelled, steps_,
                             [&](double fraction) {
                                 report((static_cast<double>(pass - first) + fraction) /
                                        static_cast<double>(std::size(LabelPasses) - first));
                             },
                             {cost_, cost_.burned() ? &energy_ : nullptr});
            for (const FinishedLap& lap : laps) {
                if (const std::optional<PulsePlan> plan =
                        CheapestPlan(lap.lap, stepper_.lapLimit(),
                                     cost_.Stretches(EngineRuns(lap.lap), mostPulses))) {
                    Offer(*plan);
                }
            }
            if (cancelled) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] const TailBounds& bounds() const { return bounds_; }
    // The exact search of two pulses' candidates, told while it runs.
    void Watch(const Incumbent* pairs) { pairs_ = pairs; }

private:
    const Incumbent* pairs_ = nullptr;
    LapStepper stepper_;
    int threads_;
    TailBounds bounds_;
    PlanRules rules_;
    PulseCost cost_;
    EnergyBound energy_;
    const SearchControl& control_;
    bool bounding_;
    std::optional<PricedPlan> best_;
    std::uint64_t steps_ = 0;
};

// One or two pulses: the exact search of the engine-on distance, whose answer starts off the
// exact search of the fuel burned. False when cancelled.
bool SearchPairs(PulseSearch& search, int mostPulses, const std::function<void(double)>& report,
                 const std::atomic<bool>* cancel) {
    Incumbent incumbent;
    search.Watch(&incumbent);
    const bool burned = search.cost().burned();
    const CutOffSearchOutcome pairs = SearchTwoPulses(
        search.stepper(), search.rules(), search.bounds(), mostPulses, incumbent, cancel,
        search.threads(), [&](double fraction) { report(burned ? fraction / 2.0 : fraction); });
    search.steps() += pairs.steps;
    if (const std::optional<Candidate> best = incumbent.Best()) {
        search.Offer(PlanOf(best->strategy, best->firstStart));
    }
    search.Watch(nullptr);
    if (pairs.stopped) {
        return false;
    }
    if (!burned) {
        return true;
    }
    const BurnedPulsesOutcome fuel = SearchBurnedPulses(
        search.stepper(), search.rules(), search.bounds(), search.energy(), search.cost(),
        mostPulses, search.best(), cancel, [&](double fraction) { report(0.5 + fraction / 2.0); });
    search.steps() += fuel.steps;
    search.Offer(fuel.best);
    return !fuel.stopped;
}

} // namespace

PulseResult OptimisePulses(const ModGlobal& track, int lapLimit, const OptimiseRequest& request,
                           int mostPulses, const SearchControl& control, double boundSeconds) {
    PulseResult result;
    result.objective = request.objective;
    if (lapLimit < 0 || lapLimit > std::numeric_limits<std::int16_t>::max() || mostPulses < 1) {
        return result; // not a slider maximum: no plan fits
    }
    mostPulses = std::min(mostPulses, static_cast<int>(PulsePlan::MostPulses));
    const bool more = mostPulses > 2;
    const bool burned = request.objective == Objective::Burned;
    const bool bounding = more && boundSeconds > 0.0 && !burned;
    PulseSearch search(track, lapLimit, request, control, bounding);
    const auto searchReport = [&](double fraction) { search.SearchReport(fraction); };

    bool cancelled = !SearchPairs(
        search, std::min(mostPulses, 2),
        [&](double fraction) { searchReport(more ? fraction / 2.0 : fraction); }, control.cancel);
    // Each number of pulses from three on, seeded with the best of fewer: more pulses never give
    // a worse plan.
    const int levels = mostPulses - 2;
    for (int pulses = 3; pulses <= mostPulses && !cancelled; ++pulses) {
        const double done = static_cast<double>(pulses - 3) / levels;
        // The exact answer of the fuel burned with two pulses bounds the first pass well enough.
        const bool seeded = pulses > 3 || (burned && search.best().has_value());
        cancelled = !search.Labels(pulses, seeded, [&](double fraction) {
            searchReport((1.0 + done + fraction / levels) / 2.0);
        });
    }
    result.cancelled = cancelled;
    result.stepsSimulated = search.steps();
    const std::optional<PricedPlan>& best = search.best();

    if (bounding && best && !result.cancelled) {
        const auto started = std::chrono::steady_clock::now();
        const auto deadline =
            started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(boundSeconds));
        const BoundStop stop{control.cancel, deadline};
        const auto elapsed = [&] {
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
            return std::min(1.0, spent.count() / boundSeconds);
        };
        for (const BoundCells& cells : BoundPasses) {
            const PulseBoundOutcome pass = PulseLowerBound(
                search.stepper(), search.rules(), mostPulses, best->lap.motorDistance, cells, stop,
                [&](double) { search.Report(0.5 + 0.5 * elapsed()); }, search.threads());
            result.stepsSimulated += pass.steps;
            if (!pass.bound) {
                break; // out of time or room: the finer passes would be too
            }
            result.lowerBound = std::max(result.lowerBound.value_or(0), *pass.bound);
            if (*result.lowerBound >= best->lap.motorDistance) {
                result.proven = true;
                break;
            }
        }
        result.cancelled = control.cancel != nullptr && control.cancel->load();
    }
    const Car& car = request.car;
    if (burned && best && !result.cancelled) {
        // The energy balance of the lap; one or two pulses are searched exactly.
        const int least = search.energy().LeastLapOnSteps();
        const JudgedPlan& lap = best->lap;
        if (!more || least * search.cost().stepJ + (least > 0 ? search.cost().startJ : 0.0) >=
                         lap.Price(search.cost())) {
            result.proven = true;
            result.burnedLowerBound = FuelBurned(car, lap.onSteps, lap.starts);
        } else {
            result.burnedLowerBound = FuelBurned(car, least, least > 0 ? 1 : 0);
        }
    }
    // Two pulses are searched exactly: their least motor distance is a lower bound only of plans
    // with at most two; that none is feasible is proven as well.
    if (!result.cancelled && !more) {
        result.proven = true;
        if (best && !burned) {
            result.lowerBound = best->lap.motorDistance;
        }
    }
    if (!result.cancelled) {
        search.Report(1.0);
    }
    if (best) {
        result.feasible = true;
        result.plan = best->plan;
        result.motorDistance = static_cast<std::int32_t>(best->lap.motorDistance);
        result.averageSpeedKmh = best->lap.average * 3.6;
        result.steps = best->lap.steps;
        result.engineOnSeconds = best->lap.onSteps;
        result.engineStarts = best->lap.starts;
        result.engineOnMetres = best->lap.onMetres;
        result.fuelBurned = FuelBurned(car, best->lap.onSteps, best->lap.starts);
    }
    return result;
}

} // namespace korlan
