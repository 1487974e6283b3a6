#include "coastbound.h"

#include "lapstep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace korlan {

namespace {

// The speed grid of the table: 1/8 m/s up to 64 m/s; a faster car gets the plain bound.
constexpr int CellsPerMetrePerSecond = 8;
constexpr int TopSpeed = 64;
constexpr int SpeedCells = TopSpeed * CellsPerMetrePerSecond + 1;

// How far a virtual car is followed: a lap that has not ended by then takes at least that many
// steps, a bound too weak to matter, and the table fills in little time even for a crawl.
constexpr int MostVirtualSteps = 1 << 14;

// Slack for rounding: the virtual car is made a little faster than the arithmetic says, far
// above what the rounding of up to a few thousand steps can add up to.
constexpr double RelativeSlack = 1e-9;
constexpr double DistanceSlack = 1e-6;

// Each segment is cut into stretches of equal length, at most this long (but at least this
// many): the virtual car starts at most a stretch ahead of the real one.
constexpr double StretchMetres = 4.0;
constexpr int FewestStretches = 4;
constexpr int MostStretches = 1 << 12;

int StretchCount(double length) {
    if (!(length > 0.0) || !std::isfinite(length)) {
        return FewestStretches;
    }
    return static_cast<int>(std::clamp(std::ceil(length / StretchMetres), double{FewestStretches},
                                       double{MostStretches}));
}

} // namespace

CoastBound::CoastBound(const ModGlobal& track, const Car& car, int lapLimit)
    : model_(car), cumDistance_(track.CumDistance), gradient_(track.Gradient), lapLimit_(lapLimit),
      finiteModel_(std::isfinite(model_.rollingResistance) && std::isfinite(model_.airDrag) &&
                   std::isfinite(model_.slopeWeight) && std::isfinite(model_.inverseMass)),
      monotoneSpeed_(CoastMonotoneSpeed(model_)), speedCap_(PointCount + 1),
      stretchScale_(PointCount + 1), stretches_(PointCount + 1), firstStretch_(PointCount + 1) {
    std::size_t stretchesBefore = 0;
    for (int k = 1; k < PointCount; ++k) {
        const auto point = static_cast<std::size_t>(k);
        const double length = cumDistance_(k + 1) - cumDistance_(k);
        stretches_[point] = StretchCount(length);
        stretchScale_[point] = stretches_[point] / length;
        firstStretch_[point] = stretchesBefore;
        stretchesBefore += static_cast<std::size_t>(stretches_[point]);
    }
    virtualSteps_ = std::vector<std::atomic<std::int32_t>>(stretchesBefore * SpeedCells);
    // The cap on the steepest descent still ahead.
    double steepestDescent = 0.0;
    for (int k = PointCount; k >= 1; --k) {
        steepestDescent = std::min(steepestDescent, gradient_(k));
        speedCap_[static_cast<std::size_t>(k)] = CoastSpeedCap(model_, steepestDescent);
    }
}

std::size_t CoastBound::CellIndex(int point, int stretch, int speedCell) const {
    return (firstStretch_[static_cast<std::size_t>(point)] + static_cast<std::size_t>(stretch)) *
               SpeedCells +
           static_cast<std::size_t>(speedCell);
}

int CoastBound::LeastLapTime(const CarState& car) const {
    if (!finiteModel_) {
        return car.n; // the next step may end the lap
    }
    const int point = car.p;
    if (point >= PointCount - 1 || !(car.d < cumDistance_(point + 1)) || !(car.speed < TopSpeed)) {
        return CapBound(car);
    }
    const double along =
        (car.d - cumDistance_(point)) * stretchScale_[static_cast<std::size_t>(point)];
    const int stretch =
        std::clamp(static_cast<int>(along), 0, stretches_[static_cast<std::size_t>(point)] - 1);
    const int speedCell = static_cast<int>(std::ceil(car.speed * CellsPerMetrePerSecond));
    std::atomic<std::int32_t>& cell = virtualSteps_[CellIndex(point, stretch, speedCell)];
    int steps = cell.load(std::memory_order_relaxed);
    if (steps == 0) {
        steps = VirtualSteps(point, stretch, speedCell);
        cell.store(steps, std::memory_order_relaxed);
    }
    return car.n - 1 + steps;
}

// With the engine off no later speed exceeds V = max(speed, cap) (the step maps [0, V] into
// itself), so the step after the next one and each further step move the car by at most V.
int CoastBound::CapBound(const CarState& car) const {
    const double cap =
        std::max(car.speed, speedCap_[static_cast<std::size_t>(car.p)]) * (1.0 + RelativeSlack) +
        RelativeSlack;
    const double toGo = lapLimit_ - car.d - car.speed - DistanceSlack;
    if (!(cap < monotoneSpeed_) || !(toGo > 0.0)) {
        return car.n; // the next step may end the lap
    }
    const double further = std::ceil(toGo / cap);
    return further >= StepCount ? StepCount + car.n : car.n + static_cast<int>(further);
}

// The steps the virtual car takes to the lap limit from the end of `stretch` of segment `point`
// at the top speed of `speedCell`: at least 1; StepCount when it stalls, so the real car cannot
// finish either; MostVirtualSteps when it is still going then. A second, slow virtual car
// starts at the beginning of the stretch at the cell's bottom speed and feels the steepest
// climb: the real car, while it keeps going, lies between the two, so only the slopes between
// them count.
int CoastBound::VirtualSteps(int point, int stretch, int speedCell) const {
    const double start = cumDistance_(point);
    const double length = cumDistance_(point + 1) - start;
    const int stretches = stretches_[static_cast<std::size_t>(point)];
    double fastX = stretch + 1 == stretches
                       ? cumDistance_(point + 1)
                       : start + length * (stretch + 1) / stretches + DistanceSlack;
    double fastSpeed = static_cast<double>(speedCell) / CellsPerMetrePerSecond;
    double slowX = stretch == 0 ? start : start + length * stretch / stretches - DistanceSlack;
    double slowSpeed = static_cast<double>(speedCell - 1) / CellsPerMetrePerSecond;
    if (!(fastSpeed < monotoneSpeed_)) {
        return 1;
    }
    int first = point; // the points whose slopes the real car may feel
    int last = point;
    bool pastEnd = false;
    const int most = std::min(StepCount, MostVirtualSteps);
    for (int steps = 1; steps < most; ++steps) {
        fastX = fastX + fastSpeed + DistanceSlack;
        if (fastX >= lapLimit_) {
            return steps;
        }
        slowX = slowX + slowSpeed - DistanceSlack;
        // Past the last point the real car's point index stays where it was: keep the first.
        pastEnd = pastEnd || fastX >= cumDistance_(PointCount);
        while (!pastEnd && first < last && cumDistance_(first + 1) <= slowX) {
            ++first;
        }
        while (last < PointCount - 1 && cumDistance_(last + 1) <= fastX) {
            ++last;
        }
        double steepestDescent = gradient_(first);
        double steepestClimb = steepestDescent;
        for (int k = first + 1; k <= last; ++k) {
            steepestDescent = std::min(steepestDescent, gradient_(k));
            steepestClimb = std::max(steepestClimb, gradient_(k));
        }
        // The lap step with the engine off; the slow car keeps no push at rest either, where
        // the lap step's 0 / 0 would stop it for good.
        const auto coast = [this](double v, double gradient) {
            return SpeedUnderDrive(v, 0.0, model_, gradient);
        };
        fastSpeed = coast(fastSpeed, steepestDescent) * (1.0 + RelativeSlack) + RelativeSlack;
        // A lap that finishes never stops: its speeds stay above 0.
        slowSpeed =
            std::max(0.0, coast(slowSpeed, steepestClimb) * (1.0 - RelativeSlack) - RelativeSlack);
        if (std::isnan(fastSpeed)) {
            return steps; // no bound beyond: the real car has not finished yet either
        }
        if (fastSpeed <= 0.0) {
            return StepCount; // the real car is no faster: it stalls
        }
        if (!(fastSpeed < monotoneSpeed_)) {
            return steps; // no bound beyond: the real car has not finished yet either
        }
    }
    return most;
}

} // namespace korlan
