#include "lapstepper.h"

#include <algorithm>
#include <limits>

namespace korlan {

namespace {

// A coasting step's new speed grows with the old one below mass / (2 air drag) (there the air
// drag term has not yet overtaken it), which the coasting bound relies on; kept well below.
constexpr double CoastMonotoneShare = 0.9;

// Slack for the rounding of up to StepCount steps (the distance of a 32767 m lap summed over
// them errs by under 1e-6 m): far above it, far below anything that matters.
constexpr double RelativeSlack = 1e-9;
constexpr double DistanceSlack = 1e-4;

} // namespace

LapStepper::LapStepper(const ModGlobal& track, int firstLapBox, int lapLimit,
                       RunConditions conditions, const Car& car)
    : model_(car), cumDistance_(track.CumDistance), gradient_(track.Gradient), lapLimit_(lapLimit),
      startSpeed_(car.StartSpeed(firstLapBox)), conditions_(conditions) {
    const double dragPerMass = 2.0 * model_.airDrag * model_.inverseMass;
    coastMonotoneSpeed_ = dragPerMass > 0.0 ? CoastMonotoneShare / dragPerMass
                                            : std::numeric_limits<double>::infinity();
    // A coasting car speeds up only where the slope beats the rolling resistance, and then no
    // further than the speed at which the air drag makes up the difference on the steepest
    // descent still ahead.
    double steepestDescent = 0.0;
    for (int k = PointCount; k >= 1; --k) {
        steepestDescent = std::min(steepestDescent, gradient_(k));
        const double push = -(model_.rollingResistance + model_.slopeWeight * steepestDescent);
        if (!std::isfinite(push)) {
            coastSpeedCap_[k] = std::numeric_limits<double>::infinity();
        } else {
            const double drag = model_.airDrag;
            coastSpeedCap_[k] = push <= 0.0  ? 0.0
                                : drag > 0.0 ? std::sqrt(push / drag)
                                             : std::numeric_limits<double>::infinity();
        }
    }
}

CarState LapStepper::Start() const {
    CarState car;
    car.speed = startSpeed_;
    car.minSpeedReached =
        conditions_.minSpeedKmh > 0.0 && startSpeed_ * 3.6 >= conditions_.minSpeedKmh;
    return car;
}

// With the engine off, no later speed exceeds V = max(speed, cap) (the step maps [0, V] into
// itself), so the lap needs at least Nmin steps and the speeds after this one sum to at most
// (lap limit - d - speed) + 2 V: the distance still to go, plus the overshoot of the last step
// and the last speed, which moves the car no more.
bool LapStepper::CoastMissesAverage(const CarState& car) const {
    if (conditions_.minAverageKmh <= 0.0) {
        return false;
    }
    const double cap =
        std::max(car.speed, coastSpeedCap_[car.p]) * (1.0 + RelativeSlack) + RelativeSlack;
    if (!(cap < coastMonotoneSpeed_)) {
        return false;
    }
    const double toGo = lapLimit_ - car.d - car.speed;
    const double minSteps = car.n + 1 + std::max(0.0, (toGo - DistanceSlack) / cap);
    const double maxSum = car.n * car.average + toGo + 2.0 * cap + DistanceSlack;
    return maxSum / minSteps * 3.6 < conditions_.minAverageKmh * (1.0 - RelativeSlack);
}

} // namespace korlan
