#pragma once

#include "car.h"
#include "lapstepper.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace korlan {

// Which laps the searches may offer: laps a car can drive, not merely laps the one-second step
// can compute. Below some speed the step overstates what the engine does in its first second
// (200 W at 0.2 m/s push with 1000 N for a whole second), so the searches keep to plans in which
// no step leans on that:
// - a standing start leaves the line under power (the engine runs in the first step);
// - after the first step the engine starts only at or above the car's engine start speed;
// - a lap with a minimum speed reaches it (and, as the stepper judges, keeps it from then on);
// - every engine-on stretch of the plan is at least as long as the step in which the engine
//   first runs in it, so that no stretch counts less than the second it runs the engine;
// - every pause between two stretches is at least as long as that step of the second one, so
//   that no pause counts metres in which the engine still runs (ShorterThanItsStep).
// The lap judgement (sim/lapjudgement) names the same rules on a lap's trace.
struct PlanRules {
    bool powerFromTheLine = false;    // the engine runs in the first step
    double engineStartSpeedKmh = 0.0; // a start after the first step needs this speed
    double minSpeedKmh = 0.0;         // 0: none; else a finishing lap has reached it

    [[nodiscard]] static PlanRules For(int firstLapBox, const Car& car, double minSpeedKmh) {
        return {firstLapBox == 1, car.engineStartSpeedKmh, minSpeedKmh};
    }

    // Whether the engine may start on the step that follows `car`, entered at its speed.
    [[nodiscard]] bool MayStart(const CarState& car) const {
        return car.speed * 3.6 >= engineStartSpeedKmh;
    }

    // Whether a lap that the stepper has finished counts: it has reached the minimum speed.
    [[nodiscard]] bool Counts(const CarState& finished) const {
        return minSpeedKmh <= 0.0 || finished.minSpeedReached;
    }
};

// The least whole metres of an engine-on stretch whose first step is entered at `speed`: the
// distance of that step.
[[nodiscard]] std::int64_t LeastStretch(double speed);

// Whether an engine-on stretch, or the engine-off pause before one, of `metres` is too short for
// the step in which the engine first runs in that stretch, entered at `speed`: the step runs the
// engine (or not) for a whole second while the lap counts only those metres.
[[nodiscard]] inline bool ShorterThanItsStep(double metres, double speed) {
    return metres < static_cast<double>(LeastStretch(speed));
}

// The window in which a stretch may start whose first step is the one of `restart`, entered at
// `speed`, after a stretch that stops at `stop`: past a pause at least that step long.
[[nodiscard]] inline BoundaryWindow AfterPause(BoundaryWindow restart, std::int64_t stop,
                                               double speed) {
    restart.lo = static_cast<int>(std::max<std::int64_t>(
        restart.lo, std::min<std::int64_t>(stop + LeastStretch(speed), restart.hi + 1LL)));
    return restart;
}

// The second burst of a plan: the engine on from Activation2 to Deactivation2.
struct SecondStretch {
    int activation2 = 0;
    int deactivation2 = 0;
    [[nodiscard]] std::int64_t length() const { return deactivation2 - activation2; }
};

// A length that no second burst from `restart` to `stop` goes below, admissible or not.
[[nodiscard]] inline std::int64_t
LeastSecondStretch(const BoundaryWindow& restart, const BoundaryWindow& stop, std::int64_t least) {
    const std::int64_t span = static_cast<std::int64_t>(stop.lo) - restart.hi;
    return span > least ? span : least;
}

// Of the strategies whose second burst starts in the step of `restart` and ends in the step of
// `stop`, the one with the shortest stretch of at least `least` metres, then the smallest
// Activation2; nothing when the windows allow no stretch that long. The windows give the same
// run for every choice within them.
[[nodiscard]] inline std::optional<SecondStretch>
ShortestSecondStretch(const BoundaryWindow& restart, const BoundaryWindow& stop,
                      std::int64_t least) {
    const std::int64_t length = LeastSecondStretch(restart, stop, least);
    if (restart.empty() || stop.empty() ||
        static_cast<std::int64_t>(stop.hi) - restart.lo < length) {
        return std::nullopt;
    }
    const std::int64_t activation2 =
        std::max<std::int64_t>(restart.lo, static_cast<std::int64_t>(stop.lo) - length);
    return SecondStretch{static_cast<int>(activation2), static_cast<int>(activation2 + length)};
}

} // namespace korlan
