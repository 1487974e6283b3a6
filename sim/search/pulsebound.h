#pragma once

#include "lapstepper.h"
#include "planrules.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace korlan {

// How finely the bound search merges the cars it meets where a stretch of the engine starts or
// stops: those of one step whose distance and speed fall in one cell are taken together.
struct BoundCells {
    double metres = 0.5;
    double speed = 0.005; // m/s
};

// The cells of the bound's passes, coarse to fine: each pass gives a bound of its own, a finer
// one mostly a higher one for more work.
constexpr std::array<BoundCells, 4> BoundPasses{BoundCells{8.0, 0.2}, BoundCells{4.0, 0.1},
                                                BoundCells{2.0, 0.05}, BoundCells{1.0, 0.02}};

// The most pulses the bound search tells apart.
constexpr int MostPulsesBounded = 15;

// When the bound search gives up: on `cancel`, or at the deadline.
struct BoundStop {
    const std::atomic<bool>* cancel = nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    [[nodiscard]] bool Stopped() const;
};

struct PulseBoundOutcome {
    // A motor distance that no plan with at most that many pulses goes below; nothing when the
    // search was stopped, ran out of room, or met a car whose step it cannot bound.
    std::optional<std::int64_t> bound;
    std::uint64_t steps = 0; // box steps computed
};

// A lower bound on the motor distance of every plan with at most `mostPulses` stretches whose lap
// counts under the stepper's conditions and the plan rules, never above `upper` (a motor distance
// some plan achieves). The search follows boxes of distance and speed that hold every car a plan
// can drive: within a stretch of the engine, or of coasting, a box is stepped on as a whole, each
// bound of its new speed taken on the slope that favours it; where a stretch starts or stops the
// boxes of one cell are merged. So no lap a plan drives is lost, and the bound is loose only by
// what the merging and the slopes give away.
PulseBoundOutcome PulseLowerBound(const LapStepper& stepper, const PlanRules& rules, int mostPulses,
                                  std::int64_t upper, BoundCells cells, const BoundStop& stop,
                                  const std::function<void(double)>& report, int threads = 1);

} // namespace korlan
