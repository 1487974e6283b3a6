/*
 * Records a lap one second at a time and places the road at any distance along it. RoadWalker
 * interpolates straight between the two surveyed points around a distance. TraceWith writes the
 * start-line step itself, then lets DriveLap run the lap and appends one step from each callback,
 * taking every height from one shared walker. The two TraceLap overloads differ only in how the
 * engine state at a distance is decided.
 */
#include "laptrace.h"

#include "lapdrive.h"
#include "lapstep.h"

namespace korlan {

namespace {

RoadPoint Point(const ModGlobal& track, int point) {
    return {track.Circuit(point, 1), track.Circuit(point, 2), track.Circuit(point, 3)};
}

// Walks the points forward with the car, so a whole lap scans the table once.
class RoadWalker {
public:
    explicit RoadWalker(const ModGlobal& track) : track_(track) {}

    // Successive calls need a non-decreasing d, since next_ never moves back.
    RoadPoint at(double d) {
        // Zero, negative and NaN distances all give point 1.
        if (!(d > 0.0)) {
            return Point(track_, 1);
        }
        // A point lying exactly at d is passed: with CumDistance(2) = 10 and d = 10, next_ becomes
        // 3 and the result is point 2 with share 0.
        while (next_ <= PointCount && track_.CumDistance(next_) <= d) {
            ++next_;
        }
        if (next_ > PointCount) {
            return Point(track_, PointCount);
        }
        const double from = track_.CumDistance(next_ - 1);
        const double length = track_.CumDistance(next_) - from;
        // Two points at the same cumulative distance give point a instead of a division by zero.
        const double share = length > 0.0 ? (d - from) / length : 0.0;
        const RoadPoint a = Point(track_, next_ - 1);
        const RoadPoint b = Point(track_, next_);
        return {a.x + share * (b.x - a.x), a.y + share * (b.y - a.y),
                a.height + share * (b.height - a.height)};
    }

private:
    const ModGlobal& track_;
    int next_ = 2; // the first point beyond the car
};

} // namespace

RoadPoint RoadAt(const ModGlobal& track, double d) {
    return RoadWalker(track).at(d);
}

double HeightAt(const ModGlobal& track, double d) {
    return RoadAt(track, d).height;
}

namespace {

template <typename EngineOnAt>
LapTrace TraceWith(const ModGlobal& track, EngineOnAt&& engineOnAt, int firstLapBox, int lapLimit,
                   const Car& car) {
    LapTrace trace;
    trace.steps.reserve(InitialStepRoom);
    // The seed step and every callback share this walker, so the distances DriveLap reports must
    // reach it in driving order.
    RoadWalker road(track);

    LapPosition at;
    at.speed = car.StartSpeed(firstLapBox);
    trace.steps.push_back({.step = 1,
                           .time = 0.0,
                           .distance = 0.0,
                           .speed = at.speed,
                           .engineOn = engineOnAt(0.0),
                           .point = 1,
                           .height = road.at(0.0).height,
                           .gradient = track.Gradient(1)});

    trace.run = DriveLap(at, engineOnAt, StepModel(car), track.CumDistance, track.Gradient,
                         lapLimit, [&](const LapPosition& now, bool engineOn) {
                             trace.steps.push_back({.step = now.n,
                                                    .time = now.n - 1.0,
                                                    .distance = now.d,
                                                    .speed = now.speed,
                                                    .engineOn = engineOn,
                                                    .point = now.p,
                                                    .height = road.at(now.d).height,
                                                    .gradient = track.Gradient(now.p)});
                         });
    return trace;
}

} // namespace

LapTrace TraceLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox, int lapLimit,
                  const Car& car) {
    return TraceWith(track, EngineOnOf(strategy), firstLapBox, lapLimit, car);
}

LapTrace TraceLap(const ModGlobal& track, const PulsePlan& plan, int firstLapBox, int lapLimit,
                  const Car& car) {
    return TraceWith(
        track, [&plan](double d) { return plan.EngineOn(d); }, firstLapBox, lapLimit, car);
}

} // namespace korlan
