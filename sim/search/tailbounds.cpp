#include "tailbounds.h"

#include "lapstep.h"
#include "trackprofile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>

namespace korlan {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double SpeedSlack = 1e-9;
constexpr double RelativeSlack = 1e-9;
constexpr double DistanceSlack = 1e-4;

} // namespace

TailBounds::TailBounds(const LapStepper& stepper, int threads)
    : lapLimit_(stepper.lapLimit()), minAverage_(stepper.conditions().minAverageKmh / 3.6) {
    const TrackProfile track(stepper.cumDistance(), stepper.gradient());
    const StepModel& model = stepper.model();
    const double minSpeedKmh = stepper.conditions().minSpeedKmh;
    // A coasting car speeds up only where the slope beats the rolling resistance, and then no
    // further than where the air drag makes up the difference on the steepest descent ahead.
    // Above half the speed at which a coasting step keeps the most, nothing is claimed.
    // The product, not the drag, is tested: a drag of a few ulps times the inverse mass is 0.
    const double dragPerMass = model.airDrag * model.inverseMass;
    coastLimit_ = dragPerMass > 0.0 ? 0.25 / dragPerMass : Infinity;
    for (int p = 1; p < PointCount; ++p) {
        coastTop_[static_cast<std::size_t>(p)] =
            track.usable() ? CoastSpeedCap(model, track.LeastSlopeFrom(p)) : Infinity;
    }
    {
        std::jthread helper;
        if (threads > 1) {
            helper = std::jthread(
                [&] { stall_ = CoastFloor::Build(track, model, stepper.lapLimit(), 0.0); });
        } else {
            stall_ = CoastFloor::Build(track, model, stepper.lapLimit(), 0.0);
        }
        if (minSpeedKmh > 0.0) {
            minimum_ = CoastFloor::Build(track, model, stepper.lapLimit(), minSpeedKmh);
        }
        envelope_ = EngineEnvelope::Build(track, model, stepper.lapLimit(), stepper.startSpeed());
    }
    if (!envelope_.usable()) {
        return;
    }
    capAhead_.resize(static_cast<std::size_t>(envelope_.cells()));
    double ahead = 0.0;
    for (int k = envelope_.cells() - 1; k >= 0; --k) {
        ahead = std::max(ahead, envelope_.Cap(k));
        capAhead_[static_cast<std::size_t>(k)] = ahead;
    }
    Prepare(any_, false);
    if (minSpeedKmh > 0.0) {
        Prepare(reached_, true);
    }
}

void TailBounds::Prepare(Reach& reach, bool withMinimum) const {
    const int cells = envelope_.cells();
    reach.floor.resize(static_cast<std::size_t>(cells));
    reach.firstMet.resize(static_cast<std::size_t>(cells));
    int met = cells;
    for (int k = cells - 1; k >= 0; --k) {
        double floor = stall_.cells() > k ? stall_.LeastInCell(k) : 0.0;
        if (withMinimum && minimum_.cells() > k) {
            floor = std::max(floor, minimum_.LeastInCell(k));
        }
        reach.floor[static_cast<std::size_t>(k)] = floor;
        // Twice the slack of CoastFails: a stop it keeps is at most that far below the floor.
        if (envelope_.Cap(k) >= floor - 2.0 * SpeedSlack * (1.0 + std::abs(floor))) {
            met = k;
        }
        reach.firstMet[static_cast<std::size_t>(k)] = met;
    }
    reach.firstBelow = FirstAtMost(reach.floor);
}

std::optional<int> TailBounds::RegimeCell(const CarState& car) const {
    if (!envelope_.usable() || !(car.speed >= envelope_.lowest()) ||
        !(car.d >= 0.0 && car.d < lapLimit_)) {
        return std::nullopt;
    }
    const auto cell = static_cast<int>(car.d / EngineEnvelope::Spacing);
    if (cell >= envelope_.cells()) {
        return std::nullopt;
    }
    return cell;
}

// A burst from a car in the regime keeps to the envelope while the car is under it; a car above
// it but at most W >= settling() stays at most W (faster cars only slow down under power), so
// every stop lies under max(envelope, W), and a coast from there goes no faster than its top.
std::optional<double> TailBounds::BurstFastest(const CarState& car, int cell) const {
    double fastest = std::max({car.speed, capAhead_[static_cast<std::size_t>(cell)],
                               coastTop_[static_cast<std::size_t>(car.p)]});
    if (car.speed > envelope_.Cap(cell)) {
        if (!(std::max(car.speed, envelope_.settling()) <= envelope_.highest())) {
            return std::nullopt;
        }
        fastest = std::max(fastest, envelope_.settling());
    }
    return fastest;
}

// A stop whose speed is below the floor is a coast known to fail: the first useful stop lies in
// the first cell where the envelope (or W) reaches the floor.
std::optional<std::int64_t> TailBounds::LeastStop(const CarState& car) const {
    const std::optional<BurstFloor> burst = LeastBurst(car);
    if (!burst) {
        return std::nullopt;
    }
    return burst->stop;
}

// The burst's steps up to a stop in that cell each move the car by a speed of at most the
// fastest, so there are at least the distance to the cell over it.
std::optional<TailBounds::BurstFloor> TailBounds::LeastBurst(const CarState& car) const {
    const std::optional<int> cell = RegimeCell(car);
    if (!cell) {
        return std::nullopt;
    }
    const std::optional<double> fastest = BurstFastest(car, *cell);
    if (!fastest) {
        return std::nullopt;
    }
    const Reach& reach = car.minSpeedReached && !reached_.floor.empty() ? reached_ : any_;
    int first = reach.firstMet[static_cast<std::size_t>(*cell)];
    if (car.speed > envelope_.Cap(*cell)) {
        const double bound = std::max(car.speed, envelope_.settling());
        first =
            std::min(first, reach.firstBelow.Find(*cell, bound + 2.0 * SpeedSlack * (1.0 + bound)));
    }
    if (first >= envelope_.cells() || TooLate(car, *fastest)) {
        return BurstFloor{};
    }
    const double stopAt = first * EngineEnvelope::Spacing;
    BurstFloor burst;
    // A stop at distance d ends the engine at floor(d) + 1 at the earliest.
    burst.stop = static_cast<std::int64_t>(std::floor(stopAt)) + 1;
    const double toGo = stopAt - car.d - DistanceSlack;
    const double fast = *fastest * (1.0 + RelativeSlack) + RelativeSlack;
    if (toGo > 0.0 && std::isfinite(fast)) {
        burst.steps =
            static_cast<std::int64_t>(std::ceil(std::min(toGo / fast, double{StepCount})));
    }
    return burst;
}

// After m more steps the car is at most m * fastest further on: it needs
// (lap limit - d) / fastest more steps at least.
int TailBounds::LeastLapTime(const CarState& car) const {
    const std::optional<int> cell = RegimeCell(car);
    const std::optional<double> fastest = cell ? BurstFastest(car, *cell) : std::nullopt;
    if (!fastest || !(*fastest < coastLimit_)) {
        return car.n;
    }
    const double toGo = lapLimit_ - car.d - DistanceSlack;
    const double fast = *fastest * (1.0 + RelativeSlack) + RelativeSlack;
    if (!(toGo > 0.0)) {
        return car.n;
    }
    const double more = std::ceil(toGo / fast);
    return more >= StepCount ? car.n + StepCount : car.n + static_cast<int>(more) - 1;
}

// After m more steps the car is at most m * fastest further on, so it reaches the lap limit at
// step n + (L - d) / fastest at the earliest; the speeds it adds to the average's sum by then
// come to at most the distance left plus the overshoot of the last step and the last speed.
bool TailBounds::TooLate(const CarState& car, double fastest) const {
    if (!(fastest < coastLimit_)) {
        return false; // too fast for the coasting bound: a faster coast may keep less speed
    }
    const double toGo = lapLimit_ - car.d - DistanceSlack;
    const double fast = fastest * (1.0 + RelativeSlack) + RelativeSlack;
    if (toGo > (StepCount - car.n) * fast) {
        return true;
    }
    if (minAverage_ <= 0.0) {
        return false;
    }
    const double sum = car.n * car.average * (1.0 + RelativeSlack) + (lapLimit_ - car.d) -
                       car.speed + 2.0 * fast + DistanceSlack;
    return sum * fast < minAverage_ * (1.0 - RelativeSlack) * (car.n * fast + toGo);
}

TailBounds::FirstAtMost::FirstAtMost(const std::vector<double>& values)
    : size_(static_cast<int>(values.size())) {
    while (leaves_ < size_) {
        leaves_ *= 2;
    }
    least_.assign(2 * static_cast<std::size_t>(leaves_), std::numeric_limits<double>::infinity());
    std::copy(values.begin(), values.end(), least_.begin() + leaves_);
    for (int node = leaves_ - 1; node > 0; --node) {
        least_[static_cast<std::size_t>(node)] =
            std::min(least_[2 * static_cast<std::size_t>(node)],
                     least_[2 * static_cast<std::size_t>(node) + 1]);
    }
}

int TailBounds::FirstAtMost::Find(int first, double speed) const {
    if (first >= size_) {
        return size_;
    }
    const auto at = [this](int node) { return least_[static_cast<std::size_t>(node)]; };
    int node = leaves_ + first;
    if (at(node) <= speed) {
        return first;
    }
    // Up while the subtrees to the right hold nothing low enough, then down to the leftmost.
    for (;;) {
        if (node == 1) {
            return size_;
        }
        if (node % 2 == 0 && at(node + 1) <= speed) {
            ++node;
            break;
        }
        node /= 2;
    }
    while (node < leaves_) {
        node = at(2 * node) <= speed ? 2 * node : 2 * node + 1;
    }
    return std::min(node - leaves_, size_);
}

} // namespace korlan
