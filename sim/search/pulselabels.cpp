#include "pulselabels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace korlan {

namespace {

constexpr std::uint32_t NoLink = std::numeric_limits<std::uint32_t>::max();

// Bounds on the search's memory: the cars of one step (those of least motor distance go on)
// and the links of all steps, about 8 bytes each.
constexpr std::size_t MostCars = 100000;
constexpr std::size_t MostLinks = 40000000;

struct Label {
    CarState car;
    std::int64_t closed = 0; // metres of the stretches already stopped
    BoundaryWindow restart;  // where the open stretch may start
    std::int64_t least = 0;  // its least length
    std::uint32_t link = NoLink;
    int pulses = 0;
    int onSteps = 0; // engine-on steps so far
    bool on = false;
    std::uint64_t key = 0; // its cell, LabelCells apart from the pulses

    // The motor distance that this car's lap costs at the least: the open stretch runs at
    // least past the newest step.
    [[nodiscard]] std::int64_t Committed() const {
        if (!on) {
            return closed;
        }
        const std::int64_t reached = static_cast<std::int64_t>(std::floor(car.d)) + 1;
        return closed + std::max(reached - restart.hi, least);
    }
};

// Where each car of a step came from.
struct Link {
    std::uint32_t parent = NoLink;
    bool on = false;
};

// What a car's lap costs at the least so far: its motor distance, or the fuel its engine-on
// steps and starts have burned.
double Cost(const PulseCost& cost, const Label& label) {
    return cost.burned() ? cost.Of(0, label.onSteps, label.pulses)
                         : static_cast<double>(label.Committed());
}

bool Better(const PulseCost& cost, const Label& a, const Label& b) {
    const double ca = Cost(cost, a);
    const double cb = Cost(cost, b);
    if (ca != cb) {
        return ca < cb;
    }
    // Of equal fuel, the car whose engine drove least: it ran the engine at the lower speeds.
    if (cost.burned() && a.Committed() != b.Committed()) {
        return a.Committed() < b.Committed();
    }
    if (a.car.speed != b.car.speed) {
        return a.car.speed > b.car.speed;
    }
    return a.car.average > b.car.average;
}

class Sweep {
public:
    Sweep(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
          int mostPulses, double bound, LabelCells cells, const LabelPrice& price)
        : stepper_(stepper), rules_(rules), bounds_(bounds), mostPulses_(mostPulses), bound_(bound),
          cells_(cells), cost_(price.cost), energy_(price.energy) {}

    std::vector<FinishedLap> Run(std::size_t keep, bool perStep, const std::atomic<bool>* cancel,
                                 bool& cancelled, std::uint64_t& steps,
                                 const std::function<void(double)>& report) {
        Label start;
        start.car = stepper_.Start();
        start.link = 0;
        links_.push_back({Link{}});
        std::vector<Label> labels{start};
        std::size_t step = 0;
        while (!labels.empty()) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                cancelled = true;
                break;
            }
            next_.clear();
            links_.emplace_back();
            for (const Label& label : labels) {
                Expand(label, label.link);
            }
            steps_ += 2 * labels.size();
            KeepBest(labels);
            linksHeld_ += links_.back().size();
            if (linksHeld_ > MostLinks) {
                break; // a lap too long for the search's memory: what it has finished so far
            }
            ++step;
            if (report && step % 16 == 0 && !labels.empty()) {
                report(std::min(1.0, labels.front().car.d / stepper_.lapLimit()));
            }
        }
        steps += steps_;
        if (perStep) { // by finishing step, each step's least first
            std::stable_sort(finished_.begin(), finished_.end(),
                             [](const Ending& a, const Ending& b) {
                                 return a.step != b.step ? a.step < b.step : a.cost < b.cost;
                             });
        } else {
            std::sort(finished_.begin(), finished_.end(),
                      [](const Ending& a, const Ending& b) { return a.cost < b.cost; });
        }
        std::vector<FinishedLap> laps;
        std::size_t taken = 0;
        for (std::size_t i = 0; i < finished_.size(); ++i) {
            const Ending& ending = finished_[i];
            if (perStep && i > 0 && finished_[i - 1].step != ending.step) {
                taken = 0;
            }
            if (taken >= keep) {
                if (!perStep) {
                    break;
                }
                continue;
            }
            ++taken;
            laps.push_back({static_cast<std::int64_t>(ending.closed), Replay(ending), ending.cost});
        }
        return laps;
    }

private:
    struct Ending {
        double cost = 0.0;
        std::int64_t closed = 0;
        std::size_t step = 0; // the finishing step's links
        std::uint32_t link = 0;
    };

    StepOutcome Step(CarState& car, bool engineOn) const {
        const StepOutcome outcome = stepper_.Step(car, engineOn);
        return outcome == StepOutcome::Finished && !rules_.Counts(car) ? StepOutcome::Failed
                                                                       : outcome;
    }

    void Expand(const Label& label, std::uint32_t from) {
        const CarState& car = label.car;
        const bool last = car.d + car.speed >= stepper_.lapLimit();
        const BoundaryWindow window = stepper_.NextWindow(car);
        const bool first = car.n == 1;
        // The engine off in this step: an open stretch stops in its window.
        if (!(first && rules_.powerFromTheLine)) {
            Label off = label;
            off.on = false;
            bool fits = true;
            if (label.on) {
                const std::optional<SecondStretch> stretch =
                    ShortestSecondStretch(label.restart, window, label.least);
                fits = stretch.has_value();
                if (fits) {
                    off.closed += stretch->length();
                }
            }
            if (fits && (cost_.burned() || static_cast<double>(off.closed) < bound_)) {
                Advance(off, from, false);
            }
        }
        // The engine on: the open stretch goes on, or a new one starts. The last step runs with
        // the engine off, as every stretch ends at the lap limit or before.
        if (last) {
            return;
        }
        Label on = label;
        if (!label.on) {
            if (window.empty() || label.pulses >= mostPulses_ || !(first || rules_.MayStart(car))) {
                return;
            }
            ++on.pulses;
            on.restart = window;
            on.least = LeastStretch(car.speed);
            on.on = true;
        }
        ++on.onSteps;
        Advance(on, from, true);
    }

    void Advance(Label label, std::uint32_t from, bool engineOn) {
        const StepOutcome outcome = Step(label.car, engineOn);
        if (outcome == StepOutcome::Failed) {
            return;
        }
        const std::size_t step = links_.size() - 1;
        if (outcome == StepOutcome::Finished) {
            links_[step].push_back({from, engineOn});
            finished_.push_back({Cost(cost_, label), label.closed, step,
                                 static_cast<std::uint32_t>(links_[step].size() - 1)});
            return;
        }
        if (LeastCost(label) >= bound_ || Hopeless(label)) {
            return;
        }
        label.link = from;
        label.on = engineOn;
        label.key = Key(label);
        next_.push_back(label);
    }

    // Of the cars of a cell only those go on that no car with as few pulses and as little motor
    // distance outdoes; each gets its link.
    void KeepBest(std::vector<Label>& labels) {
        order_.resize(next_.size());
        for (std::uint32_t i = 0; i < order_.size(); ++i) {
            order_[i] = i;
        }
        std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
            const Label& x = next_[a];
            const Label& y = next_[b];
            if (x.key != y.key) {
                return x.key < y.key;
            }
            if (x.pulses != y.pulses) {
                return x.pulses < y.pulses;
            }
            return Better(cost_, x, y);
        });
        labels.clear();
        std::vector<Link>& links = links_.back();
        double least = 0.0;
        for (std::size_t k = 0; k < order_.size(); ++k) {
            Label& label = next_[order_[k]];
            const double committed = Cost(cost_, label);
            if (k == 0 || next_[order_[k - 1]].key != label.key) {
                least = std::numeric_limits<double>::infinity();
            }
            if (committed >= least) {
                continue;
            }
            least = committed;
            links.push_back({label.link, label.on});
            label.link = static_cast<std::uint32_t>(links.size() - 1);
            labels.push_back(label);
        }
        if (labels.size() > MostCars) {
            std::nth_element(
                labels.begin(), labels.begin() + MostCars, labels.end(),
                [this](const Label& a, const Label& b) { return Better(cost_, a, b); });
            labels.resize(MostCars);
        }
    }

    // A car with every pulse spent that the tail bounds show cannot finish within the bound.
    [[nodiscard]] bool Hopeless(const Label& label) const {
        if (label.pulses < mostPulses_) {
            return false;
        }
        if (!label.on) {
            return bounds_.CoastFails(label.car) || stepper_.CoastMissesAverage(label.car);
        }
        const std::optional<std::int64_t> stop = bounds_.LeastStop(label.car);
        if (cost_.burned()) {
            return stop && *stop == TailBounds::NoStop;
        }
        return stop && (*stop == TailBounds::NoStop ||
                        static_cast<double>(label.closed + std::max(*stop - label.restart.hi,
                                                                    label.least)) >= bound_);
    }

    // The least a car's lap can cost: for the fuel burned, with the engine-on steps and the
    // start the energy balance shows it still needs.
    [[nodiscard]] double LeastCost(const Label& label) const {
        if (!cost_.burned() || energy_ == nullptr) {
            return Cost(cost_, label);
        }
        const int more = energy_->LeastOnSteps(label.car);
        const int starts = label.pulses + (!label.on && more > 0 ? 1 : 0);
        if (starts > mostPulses_) {
            return std::numeric_limits<double>::infinity();
        }
        return cost_.Of(0, label.onSteps + more, starts);
    }

    [[nodiscard]] std::uint64_t Key(const Label& label) const {
        const auto d = static_cast<std::uint64_t>(label.car.d / cells_.metres);
        const auto v = static_cast<std::uint64_t>(std::max(0.0, label.car.speed) / cells_.speed);
        return (d << 32U) ^ (v << 1U) ^ (label.on ? 1U : 0U);
    }

    // The engine state of every step of a finished lap, by its links, and the lap run again.
    [[nodiscard]] SteppedLap Replay(const Ending& ending) const {
        std::vector<bool> on(ending.step + 1, false);
        std::uint32_t link = ending.link;
        for (std::size_t step = ending.step; step >= 1; --step) {
            const Link& at = links_[step][link];
            on[step] = at.on;
            link = at.parent;
        }
        SteppedLap lap;
        CarState car = stepper_.Start();
        lap.distances.push_back(car.d);
        lap.speeds.push_back(car.speed);
        lap.engineOn.push_back(false);
        for (std::size_t step = 1; step < on.size(); ++step) {
            stepper_.Step(car, on[step]);
            lap.distances.push_back(car.d);
            lap.speeds.push_back(car.speed);
            lap.engineOn.push_back(on[step]);
        }
        return lap;
    }

    const LapStepper& stepper_;
    PlanRules rules_;
    const TailBounds& bounds_;
    int mostPulses_;
    double bound_;
    LabelCells cells_;
    PulseCost cost_;
    const EnergyBound* energy_;
    std::vector<Label> next_;
    std::vector<std::uint32_t> order_;
    std::vector<std::vector<Link>> links_; // by step: links_[0] holds the start
    std::vector<Ending> finished_;
    std::uint64_t steps_ = 0;
    std::size_t linksHeld_ = 0;
};

} // namespace

std::vector<FinishedLap> SearchLabels(const LapStepper& stepper, const PlanRules& rules,
                                      const TailBounds& bounds, int mostPulses, std::int64_t bound,
                                      LabelCells cells, std::size_t keep,
                                      const std::atomic<bool>* cancel, bool& cancelled,
                                      std::uint64_t& steps,
                                      const std::function<void(double)>& report) {
    Sweep sweep(stepper, rules, bounds, mostPulses, static_cast<double>(bound), cells, {});
    return sweep.Run(keep, false, cancel, cancelled, steps, report);
}

std::vector<FinishedLap>
SearchLabels(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
             int mostPulses, double bound, LabelCells cells, std::size_t keep,
             const std::atomic<bool>* cancel, bool& cancelled, std::uint64_t& steps,
             const std::function<void(double)>& report, const LabelPrice& price) {
    Sweep sweep(stepper, rules, bounds, mostPulses, bound, cells, price);
    return sweep.Run(keep, false, cancel, cancelled, steps, report);
}

std::vector<FinishedLap>
SearchLabelsPerStep(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
                    int mostPulses, std::int64_t bound, LabelCells cells, std::size_t keepPerStep,
                    const std::atomic<bool>* cancel, bool& cancelled, std::uint64_t& steps,
                    const std::function<void(double)>& report) {
    Sweep sweep(stepper, rules, bounds, mostPulses, static_cast<double>(bound), cells, {});
    return sweep.Run(keepPerStep, true, cancel, cancelled, steps, report);
}

} // namespace korlan
