#pragma once

#include "coastfloor.h"
#include "engineenvelope.h"
#include "lapstepper.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace korlan {

// What the tail of a run can still achieve, for the optimiser's searches: whether a coast from
// here can still finish, and how far a burst of the engine from here must at least run before
// a coast from its end can. Every answer is proven, never estimated; built once per search and
// only read afterwards, from any thread.
class TailBounds {
public:
    // No stop of the burst can be followed by a coast that finishes.
    static constexpr std::int64_t NoStop = std::numeric_limits<std::int32_t>::max();

    // Bounds that claim nothing: every coast is run, every burst is followed.
    TailBounds() = default;

    // The floors and the envelope for the stepper's track, car, start and minimum speed; with
    // `threads` above 1 their parts are built side by side.
    explicit TailBounds(const LapStepper& stepper, int threads = 1);

    // Whether the car, coasting from here to the lap limit, surely fails: it stalls, breaks the
    // minimum speed, or cannot be there before the step table ends or in the time the minimum
    // average leaves.
    [[nodiscard]] bool CoastFails(const CarState& car) const {
        return stall_.Fails(car.d, car.speed) ||
               (car.minSpeedReached && minimum_.Fails(car.d, car.speed)) ||
               TooLate(car, std::max(car.speed, coastTop_[static_cast<std::size_t>(car.p)]));
    }

    // For a burst of the engine from the car's next step on: the least Deactivation2 among the
    // burst's stops whose coast is not already known to fail (CoastFails), or NoStop. Nothing
    // when the bound does not apply to this car (a speed outside the envelope's regime).
    [[nodiscard]] std::optional<std::int64_t> LeastStop(const CarState& car) const;

    // LeastStop, and the least steps with the engine on that such a burst drives from the car
    // on to get there (0 when the car itself may be such a stop).
    struct BurstFloor {
        std::int64_t stop = NoStop;
        std::int64_t steps = 0;
    };
    [[nodiscard]] std::optional<BurstFloor> LeastBurst(const CarState& car) const;

    // For a burst of the engine from the car's next step on and a coast from any of its stops:
    // a lap time (steps - 1) that no such run beats; car.n when nothing is known.
    [[nodiscard]] int LeastLapTime(const CarState& car) const;

private:
    // The first cell at or after a given one whose floor is at most a given speed.
    class FirstAtMost {
    public:
        FirstAtMost() = default;
        explicit FirstAtMost(const std::vector<double>& values);
        [[nodiscard]] int Find(int first, double speed) const;

    private:
        int size_ = 0;
        int leaves_ = 1;
        std::vector<double> least_; // a heap-ordered tree of minima over the leaves
    };

    // The floor a burst's stops must reach: the stall floor, and the minimum speed's once the
    // burst has reached that speed.
    struct Reach {
        std::vector<double> floor; // the least floor over each cell
        std::vector<int> firstMet; // by cell: the first cell at or after it where the
                                   // envelope reaches the floor
        FirstAtMost firstBelow;    // over `floor`
    };

    void Prepare(Reach& reach, bool withMinimum) const;

    // The cell of a car in the envelope's regime, or nothing.
    [[nodiscard]] std::optional<int> RegimeCell(const CarState& car) const;
    // A speed that a burst from a car in the regime, and a coast from any of its stops, never
    // exceeds; nothing where the envelope claims nothing.
    [[nodiscard]] std::optional<double> BurstFastest(const CarState& car, int cell) const;

    // Whether a car that never goes faster than `fastest` from here on cannot reach the lap
    // limit before the step table ends, or not early enough for the minimum average.
    [[nodiscard]] bool TooLate(const CarState& car, double fastest) const;

    double lapLimit_ = 0.0;
    double minAverage_ = 0.0; // m/s, 0: none
    // By point: a coasting car from there on goes no faster than this, unless it already is;
    // up to coastLimit_, below which a faster coasting car keeps the higher speed.
    std::array<double, PointCount + 1> coastTop_{};
    double coastLimit_ = 0.0;
    std::vector<double> capAhead_; // by cell: the envelope's highest cap from there on
    CoastFloor stall_;
    CoastFloor minimum_; // empty (claims nothing) without a minimum speed
    EngineEnvelope envelope_;
    Reach any_;
    Reach reached_;
};

} // namespace korlan
