#include "energybound.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace korlan {

namespace {

// Rounding of the sums over a lap's steps errs far below this share.
constexpr double Slack = 1e-9;
constexpr int NoLap = std::numeric_limits<int>::max() / 4;

// The speed at which a force falling with the speed, f(v), is 0: f(v) > 0 below it.
template <typename Force> double Balance(Force&& force) {
    double lo = 0.0;
    double hi = 1.0;
    while (force(hi) > 0.0) {
        hi *= 2.0;
        if (hi > 1e9) {
            return std::numeric_limits<double>::infinity();
        }
    }
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (force(mid) > 0.0 ? lo : hi) = mid;
    }
    return hi;
}

} // namespace

EnergyBound::EnergyBound(const LapStepper& stepper, const PlanRules& rules)
    : stepper_(&stepper), standing_(rules.powerFromTheLine), lapLimit_(stepper.lapLimit()),
      minAverage_(stepper.conditions().minAverageKmh / 3.6 * (1.0 - Slack)) {
    const StepModel& model = stepper.model();
    const Table<PointCount>& cum = stepper.cumDistance();
    const Table<PointCount>& gradient = stepper.gradient();
    mass_ = 1.0 / model.inverseMass;
    power_ = model.enginePower;
    rolling_ = model.rollingResistance;
    air_ = model.airDrag;
    weight_ = model.slopeWeight;
    minEndSpeed_ = std::max(0.0, stepper.conditions().minSpeedKmh / 3.6 * (1.0 - Slack));
    if (!(std::isfinite(mass_) && mass_ > 0.0 && power_ > 0.0 && air_ > 0.0 && rolling_ >= 0.0 &&
          std::isfinite(weight_) && cum(1) == 0.0)) {
        return;
    }

    // The road as the step feels it: a step takes the slope of the stretch it ends in, and past
    // the last point the slope of an earlier stretch (counted as the steepest descent there).
    steepestUp_ = -std::numeric_limits<double>::infinity();
    steepestDown_ = std::numeric_limits<double>::infinity();
    for (int p = 1; p < PointCount; ++p) {
        if (cum(p + 1) > cum(p) || p == 1) {
            steepestUp_ = std::max(steepestUp_, gradient(p));
            steepestDown_ = std::min(steepestDown_, gradient(p));
        }
        if (cum(p + 1) > cum(p)) {
            starts_.push_back(cum(p));
            slopes_.push_back(gradient(p));
        }
    }
    starts_.push_back(cum(PointCount));
    slopes_.push_back(steepestDown_);
    potential_.assign(starts_.size(), 0.0);
    for (std::size_t j = 1; j < starts_.size(); ++j) {
        potential_[j] = potential_[j - 1] + slopes_[j - 1] * (starts_[j] - starts_[j - 1]);
    }

    // The speeds of a lap that keeps the rules: an engine-on step is entered at the engine start
    // speed or faster, or in a stretch begun so, where the step keeps the speed's order and a
    // climb takes it no lower than the speed at which the engine holds the steepest one.
    const auto onForce = [&](double v, double slope) {
        return power_ / v - rolling_ - air_ * v * v - weight_ * slope;
    };
    const double startSpeed = stepper.startSpeed();
    double firstSpeed = startSpeed;
    if (standing_) {
        CarState car = stepper.Start();
        stepper.Step(car, true);
        firstSpeed = car.speed;
    }
    slowestOn_ = std::min({rules.engineStartSpeedKmh / 3.6, firstSpeed,
                           Balance([&](double v) { return onForce(v, steepestUp_); })});
    const double coastTop = rolling_ + weight_ * steepestDown_ < 0.0
                                ? std::sqrt(-(rolling_ + weight_ * steepestDown_) / air_)
                                : 0.0;
    fastest_ = std::max({startSpeed, firstSpeed, coastTop,
                         Balance([&](double v) { return onForce(v, steepestDown_); })});
    if (!(slowestOn_ > 0.0 && std::isfinite(fastest_) &&
          power_ / (slowestOn_ * slowestOn_) + 2.0 * air_ * fastest_ <= mass_)) {
        return;
    }
    fastest_ = std::min(fastest_, FastestOnTheLap(std::max(startSpeed, firstSpeed)));

    // A step that ends past a change of slope is charged its new slope for its whole length:
    // the least that costs, once per change, against the road's own height.
    const double reach = lapLimit_ + fastest_;
    crossing_.assign(starts_.size() + 1, 0.0);
    for (std::size_t j = starts_.size(); j-- > 1;) {
        double least = 0.0;
        double integral = 0.0;
        double at = starts_[j];
        const double from = std::max(0.0, starts_[j] - fastest_);
        for (std::size_t i = j; i-- > 0 && at > from;) {
            const double to = std::max(from, starts_[i]);
            integral += (slopes_[j] - slopes_[i]) * (at - to);
            least = std::min(least, integral);
            at = to;
        }
        crossing_[j] = crossing_[j + 1] + (starts_[j] <= reach ? least : 0.0);
    }
    usable_ = true;
}

// The speed no car exceeds anywhere on the lap, metre by metre: a car in a metre with at most
// its cap lands within the cap's reach with at most the step's new speed at that cap on the
// steepest descent there (both steps keep the speeds' order in the speeds counted); a car slower
// than a metre a second may stay in its metre, only coasting.
double EnergyBound::FastestOnTheLap(double startCap) const {
    const auto cells = static_cast<std::size_t>(std::ceil(lapLimit_)) + 1;
    std::vector<double> cap(cells, 0.0);
    cap[0] = startCap;
    double fastest = startCap;
    const auto steepestDownIn = [&](double from, double to) {
        std::size_t j = StretchAt(from);
        double least = slopes_[j];
        for (++j; j < starts_.size() && starts_[j] <= to; ++j) {
            least = std::min(least, slopes_[j]);
        }
        return least;
    };
    const auto step = [&](double v, double slope, bool on) {
        const double drive = on ? power_ / v : 0.0;
        return v + (drive - rolling_ - air_ * v * v - weight_ * slope) / mass_;
    };
    for (std::size_t b = 0; b < cells; ++b) {
        const auto from = static_cast<double>(b);
        double top = cap[b];
        const double slope = steepestDownIn(from, from + 1.0 + top);
        top = std::max(top, step(std::min(top, 1.0), slope, false));
        // A car that lands c metres on moved less than c + 1.
        const auto after = [&](double v) {
            return std::max(step(v, slope, false), v >= slowestOn_ ? step(v, slope, true) : 0.0);
        };
        fastest = std::max({fastest, top, after(top)});
        const auto reach = std::min(cells - 1, b + 1 + static_cast<std::size_t>(top));
        for (std::size_t c = b + 1; c <= reach; ++c) {
            cap[c] = std::max(cap[c], after(std::min(top, static_cast<double>(c - b + 1))));
        }
        if (!(fastest <= fastest_)) {
            return fastest_;
        }
    }
    return fastest;
}

std::size_t EnergyBound::StretchAt(double x) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), x) - starts_.begin();
    return after == 0 ? 0 : static_cast<std::size_t>(after - 1);
}

double EnergyBound::Potential(double x) const {
    const std::size_t j = StretchAt(x);
    return potential_[j] + slopes_[j] * (x - starts_[j]);
}

double EnergyBound::LeastHeightWork(double from) const {
    // The lap ends between the lap limit and a step beyond it.
    double lowestEnd = std::min(Potential(lapLimit_), Potential(lapLimit_ + fastest_));
    for (std::size_t j = 0; j < starts_.size(); ++j) {
        if (starts_[j] > lapLimit_ && starts_[j] < lapLimit_ + fastest_) {
            lowestEnd = std::min(lowestEnd, potential_[j]);
        }
    }
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), from);
    const auto next = static_cast<std::size_t>(it - starts_.begin());
    return weight_ * (lowestEnd - Potential(from) + crossing_[next]);
}

int EnergyBound::LeastOnSteps(const CarState& car) const {
    if (!usable_ || stepper_ == nullptr) {
        return 0;
    }
    if (standing_ && car.n == 1) {
        // The first step runs the engine below the speeds counted.
        CarState next = car;
        if (stepper_->Step(next, true) != StepOutcome::Going) {
            return 1;
        }
        return 1 + StepsAfter(next);
    }
    return StepsAfter(car);
}

int EnergyBound::StepsAfter(const CarState& car) const {
    const double toGo = lapLimit_ - car.d;
    if (toGo <= 0.0) {
        return 0;
    }
    // The lap's steps: the average is the sum of the speeds after the first over the steps.
    const double mostSteps =
        minAverage_ > 0.0 ? std::floor((lapLimit_ + 2.0 * fastest_) / minAverage_) : StepCount;
    const double steps = std::min<double>(mostSteps, StepCount) - car.n;
    if (steps < 1.0) {
        return NoLap;
    }
    const double slowest =
        std::max(0.0, car.minSpeedReached ? std::max(slowestOn_, minEndSpeed_) : slowestOn_);
    const double slowestAny = car.minSpeedReached ? minEndSpeed_ : 0.0;
    const auto square = [](double x) { return x * x; };
    const double onExtra = std::max(square(power_ / slowest - rolling_ - air_ * square(slowest) -
                                           weight_ * steepestDown_),
                                    square(power_ / fastest_ - rolling_ - air_ * square(fastest_) -
                                           weight_ * steepestUp_)) /
                           (2.0 * mass_);
    double offExtra = 0.0;
    for (const double v : {slowestAny, fastest_}) {
        for (const double slope : {steepestDown_, steepestUp_}) {
            offExtra = std::max(offExtra, square(rolling_ + air_ * v * v + weight_ * slope));
        }
    }
    offExtra /= 2.0 * mass_;
    const double kinetic = 0.5 * mass_ * (square(minEndSpeed_) - square(car.speed));
    const double losses =
        rolling_ * toGo + air_ * toGo * toGo * toGo / (steps * steps) + LeastHeightWork(car.d);
    const double need = kinetic + losses - steps * offExtra;
    const double perStep = power_ + std::max(0.0, onExtra - offExtra);
    const double scale = std::abs(kinetic) + std::abs(losses) + steps * offExtra + 1.0;
    const double least = std::ceil((need - Slack * scale) / perStep);
    return least > 0.0 ? static_cast<int>(std::min<double>(least, NoLap)) : 0;
}

int EnergyBound::LeastLapOnSteps() const {
    return stepper_ == nullptr ? 0 : LeastOnSteps(stepper_->Start());
}

} // namespace korlan
