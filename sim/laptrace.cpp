/*
 * Records one lap step by step for display. TraceLap writes a step-1 record at distance 0, then
 * lets DriveLap run the lap and call back after each step; each record gets the height from a
 * HeightWalker and the gradient of the point passed. The walker only moves forward through the
 * circuit points, so its calls must come in non-decreasing distance.
 */
#include "laptrace.h"

#include "lapdrive.h"
#include "lapstep.h"

namespace korlan {

namespace {

double Height(const ModGlobal& track, int point) {
    return track.Circuit(point, 3);
}

// Walks the points forward with the car, so a whole lap scans the table once.
class HeightWalker {
public:
    explicit HeightWalker(const ModGlobal& track) : track_(track) {}

    // Calls must come with non-decreasing d, since next_ never moves back. A d of 0 or below, or
    // NaN, gives point 1's height, and a d past the last point gives the last point's height.
    // Between two points the height is straight-line interpolated: with CumDistance 0 and 100, d =
    // 25 gives h1 + 0.25 * (h2 - h1). A zero-length segment uses the earlier point's height.
    double at(double d) {
        if (!(d > 0.0)) {
            return Height(track_, 1);
        }
        while (next_ <= PointCount && track_.CumDistance(next_) <= d) {
            ++next_;
        }
        if (next_ > PointCount) {
            return Height(track_, PointCount);
        }
        const double from = track_.CumDistance(next_ - 1);
        const double length = track_.CumDistance(next_) - from;
        const double share = length > 0.0 ? (d - from) / length : 0.0;
        return Height(track_, next_ - 1) +
               share * (Height(track_, next_) - Height(track_, next_ - 1));
    }

private:
    const ModGlobal& track_;
    int next_ = 2; // the first point beyond the car
};

} // namespace

// A fresh walker each call, so a lookup scans from point 2.
double HeightAt(const ModGlobal& track, double d) {
    return HeightWalker(track).at(d);
}

LapTrace TraceLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox, int lapLimit,
                  const Car& car) {
    LapTrace trace;
    trace.steps.reserve(StepCount);
    HeightWalker heights(track);

    LapPosition at;
    at.speed = car.StartSpeed(firstLapBox);
    // Step 1 is the start at time 0 and distance 0, before any step is driven.
    trace.steps.push_back({.step = 1,
                           .time = 0.0,
                           .distance = 0.0,
                           .speed = at.speed,
                           .engineOn = EngineOn(0.0, strategy.deactivation1, strategy.activation2,
                                                strategy.deactivation2),
                           .point = 1,
                           .height = heights.at(0.0),
                           .gradient = track.Gradient(1)});

    trace.run = DriveLap(at, strategy, StepModel(car), track.CumDistance, track.Gradient, lapLimit,
                         [&](const LapPosition& now, bool engineOn) {
                             // Steps are one second each, with step 1 at time 0, so step n is at n
                             // - 1 seconds.
                             trace.steps.push_back({.step = now.n,
                                                    .time = now.n - 1.0,
                                                    .distance = now.d,
                                                    .speed = now.speed,
                                                    .engineOn = engineOn,
                                                    .point = now.p,
                                                    .height = heights.at(now.d),
                                                    .gradient = track.Gradient(now.p)});
                         });
    return trace;
}

} // namespace korlan
