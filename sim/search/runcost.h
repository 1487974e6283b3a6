#pragma once

#include "car.h"
#include "lapenergy.h"
#include "objective.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace korlan {

// What a run costs, in the parts the objectives weigh: its engine-on steps (seconds), its engine
// starts and its engine-on distance (the plan's motor distance, metres). A search's bounds are
// costs too: each part no more than that of any run they stand for.
struct RunCost {
    std::int64_t engineOnSteps = 0;
    std::int64_t engineStarts = 0;
    std::int64_t motorDistance = 0;
    friend bool operator==(const RunCost&, const RunCost&) = default;
};

// The order of runs under an objective. Figure: the motor distance alone (equal distances tie).
// Burned: the fuel burned, then fewer starts, then the shorter motor distance. Each part of a
// cost only ever raises it, so a cost whose parts are lower bounds is a lower bound.
class CostOrder {
public:
    CostOrder() = default; // the figure's order
    CostOrder(Objective objective, Car car) : objective_(objective), car_(std::move(car)) {}

    [[nodiscard]] Objective objective() const { return objective_; }

    // The objective's value: metres for the figure, fuel in the unit of the fuel figure for
    // the fuel burned.
    [[nodiscard]] double Value(const RunCost& cost) const {
        if (objective_ == Objective::Figure) {
            return static_cast<double>(cost.motorDistance);
        }
        return FuelBurned(car_, static_cast<double>(cost.engineOnSteps),
                          static_cast<int>(std::min<std::int64_t>(cost.engineStarts, 1 << 30)));
    }

    // Whether `a` goes before `b`.
    [[nodiscard]] bool Less(const RunCost& a, const RunCost& b) const {
        if (objective_ == Objective::Figure) {
            return a.motorDistance < b.motorDistance;
        }
        const double valueA = Value(a);
        const double valueB = Value(b);
        if (valueA != valueB) {
            return valueA < valueB;
        }
        if (a.engineStarts != b.engineStarts) {
            return a.engineStarts < b.engineStarts;
        }
        return a.motorDistance < b.motorDistance;
    }

private:
    Objective objective_ = Objective::Figure;
    Car car_;
};

// A cost in one word, for a bound that threads read at every step: engine-on steps below 2^20
// (the step table has 2^17), starts below 2^12, the motor distance below 2^32.
[[nodiscard]] inline std::uint64_t PackCost(const RunCost& cost) {
    const auto part = [](std::int64_t value, int bits) {
        return static_cast<std::uint64_t>(std::clamp<std::int64_t>(value, 0, (1LL << bits) - 1));
    };
    return part(cost.engineOnSteps, 20) << 44 | part(cost.engineStarts, 12) << 32 |
           part(cost.motorDistance, 32);
}

[[nodiscard]] inline RunCost UnpackCost(std::uint64_t word) {
    return {static_cast<std::int64_t>(word >> 44), static_cast<std::int64_t>((word >> 32) & 0xfff),
            static_cast<std::int64_t>(word & 0xffffffffULL)};
}

} // namespace korlan
