#include "lapstepper.h"

#include <algorithm>

namespace korlan {

namespace {

// Slack for the rounding of up to StepCount steps (the distance of a 32767 m lap summed over
// them errs by under 1e-6 m): far above it, far below anything that matters.
constexpr double RelativeSlack = 1e-9;
constexpr double DistanceSlack = 1e-4;

} // namespace

LapStepper::LapStepper(const ModGlobal& track, int firstLapBox, int lapLimit,
                       RunConditions conditions, const Car& car)
    : model_(car), cumDistance_(track.CumDistance), gradient_(track.Gradient),
      coastMonotoneSpeed_(CoastMonotoneSpeed(model_)), lapLimit_(lapLimit),
      startSpeed_(car.StartSpeed(firstLapBox)), conditions_(conditions) {
    // The cap on the steepest descent still ahead.
    double steepestDescent = 0.0;
    for (int k = PointCount; k >= 1; --k) {
        steepestDescent = std::min(steepestDescent, gradient_(k));
        coastSpeedCap_[k] = CoastSpeedCap(model_, steepestDescent);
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
