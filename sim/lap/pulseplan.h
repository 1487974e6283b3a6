#pragma once

#include "expected.h"
#include "strategy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korlan {

// One engine-on stretch of a pulse plan: the engine runs in a step while the distance it
// reaches lies in [start, end), whole metres from the start line.
struct PulseStretch {
    int start = 0;
    int end = 0;
    [[nodiscard]] std::int64_t length() const { return end - start; }
    // The defaulted comparison compares with a literal 0, which the check takes for a pointer.
    friend constexpr auto
    operator<=>(const PulseStretch&,
                const PulseStretch&) = default; // NOLINT(modernize-use-nullptr)
};

// Engine pulses anywhere on the lap: 1 to MostPulses stretches in driving order, apart from
// one another (0 <= s1 < e1 < s2 < ... < eK <= lap limit). The window's strategy is the plan
// [[0, D1], [A2, D2]].
struct PulsePlan {
    static constexpr std::size_t MostPulses = 8;

    std::vector<PulseStretch> stretches;

    // Whether the engine runs at distance d: at a boundary the following stretch (or gap)
    // applies already, as for the strategy.
    [[nodiscard]] bool EngineOn(double d) const {
        for (const PulseStretch& stretch : stretches) {
            if (d < stretch.start) {
                return false;
            }
            if (d < stretch.end) {
                return true;
            }
        }
        return false;
    }

    // The engine-on distance, the way the simulation counts it: the sum of the stretches.
    [[nodiscard]] std::int32_t MotorDistance() const;

    [[nodiscard]] std::size_t pulses() const { return stretches.size(); }

    friend bool operator==(const PulsePlan&, const PulsePlan&) = default;
};

// The window's strategy as a pulse plan, [[0, D1], [A2, D2]], leaving out an empty stretch
// and joining two that touch (D1 = A2): the same engine state at every distance. A strategy
// with the engine never on gives no stretch at all. `firstStart` moves the start of the first
// stretch from the line: [[firstStart, D1], [A2, D2]].
[[nodiscard]] PulsePlan PlanOf(const Strategy& strategy, int firstStart = 0);

// The plan of the stretches as given, or the one line that says what is wrong with them:
// 1 to MostPulses stretches, each start before its end, each stretch after the one before it
// with a gap, all within 0..lapLimit.
[[nodiscard]] Expected<PulsePlan> CheckedPulsePlan(const std::vector<PulseStretch>& stretches,
                                                   int lapLimit);

} // namespace korlan
