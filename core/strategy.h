#pragma once

#include "modglobal.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace korlan {

// An engine strategy: the engine runs from the start line to `deactivation1`, is off until
// `activation2`, runs to `deactivation2` and is off for the rest of the lap. Whole metres along
// the lap, 16 bits like the sliders that set them. Ordered field by field, so the smaller
// strategy is the one with the smaller (D1, A2, D2).
struct Strategy {
    std::int16_t deactivation1 = 0;
    std::int16_t activation2 = 0;
    std::int16_t deactivation2 = 0;

    // From whole metres that the caller knows to lie within 0..32767.
    [[nodiscard]] static constexpr Strategy Metres(int d1, int a2, int d2) {
        return {static_cast<std::int16_t>(d1), static_cast<std::int16_t>(a2),
                static_cast<std::int16_t>(d2)};
    }

    // The engine-on distance of the lap, the way the simulation counts it.
    [[nodiscard]] constexpr std::int32_t MotorDistance() const {
        return deactivation1 + (deactivation2 - activation2);
    }

    [[nodiscard]] constexpr bool InDrivingOrder() const {
        return 0 <= deactivation1 && deactivation1 <= activation2 && activation2 <= deactivation2;
    }

    // The boundaries in driving order: 0 = D1, 1 = A2, 2 = D2.
    [[nodiscard]] constexpr std::int16_t& operator[](std::size_t i) {
        return i == 0 ? deactivation1 : (i == 1 ? activation2 : deactivation2);
    }
    [[nodiscard]] constexpr std::int16_t operator[](std::size_t i) const {
        return i == 0 ? deactivation1 : (i == 1 ? activation2 : deactivation2);
    }

    // The defaulted comparison compares with a literal 0, which the check takes for a pointer.
    friend constexpr auto operator<=>(const Strategy&,
                                      const Strategy&) = default; // NOLINT(modernize-use-nullptr)
};

// The strategy the state's distances hold; an empty distance reads as 0.
[[nodiscard]] inline Strategy StrategyOf(const ModGlobal& state) {
    return {state.Deactivation1, state.Activation2, state.Deactivation2};
}

// Stores the strategy's distances in the state, as the sliders' change events do.
inline void StoreStrategy(ModGlobal& state, const Strategy& strategy) {
    state.Deactivation1 = strategy.deactivation1;
    state.Activation2 = strategy.activation2;
    state.Deactivation2 = strategy.deactivation2;
}

} // namespace korlan
