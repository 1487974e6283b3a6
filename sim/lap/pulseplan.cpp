/*
 * Builds pulse plans from a window strategy or from a raw stretch list, and sums their engine-on
 * length. CheckedPulsePlan rejects a malformed list before it becomes a plan.
 */
#include "pulseplan.h"

#include <string>

namespace korlan {

std::int32_t PulsePlan::MotorDistance() const {
    // The sum is taken in 64 bits so that many long stretches cannot overflow before the narrowing
    // at the end.
    std::int64_t sum = 0;
    for (const PulseStretch& stretch : stretches) {
        sum += stretch.length();
    }
    return static_cast<std::int32_t>(sum);
}

PulsePlan PlanOf(const Strategy& strategy, int firstStart) {
    PulsePlan plan;
    // A D1 at or before firstStart leaves out the first stretch entirely.
    if (strategy.deactivation1 > firstStart) {
        plan.stretches.push_back({firstStart, strategy.deactivation1});
    }
    if (strategy.deactivation2 > strategy.activation2) {
        // The second phase merges into the first when it starts at or before the first's end: [0,
        // 500] with A2 = 400 and D2 = 900 becomes [0, 900].
        if (!plan.stretches.empty() && plan.stretches.back().end >= strategy.activation2) {
            plan.stretches.back().end = strategy.deactivation2;
        } else {
            plan.stretches.push_back({strategy.activation2, strategy.deactivation2});
        }
    }
    return plan;
}

Expected<PulsePlan> CheckedPulsePlan(const std::vector<PulseStretch>& stretches, int lapLimit) {
    if (stretches.empty() || stretches.size() > PulsePlan::MostPulses) {
        return Error{"a pulse plan needs 1 to " + std::to_string(PulsePlan::MostPulses) +
                     " stretches, not " + std::to_string(stretches.size())};
    }
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const PulseStretch& stretch = stretches[i];
        const std::string name = "stretch " + std::to_string(i + 1) + " [" +
                                 std::to_string(stretch.start) + ", " +
                                 std::to_string(stretch.end) + "]";
        if (stretch.start < 0 || stretch.end > lapLimit) {
            return Error{name + " leaves the lap, 0 to " + std::to_string(lapLimit) + " m"};
        }
        if (stretch.start >= stretch.end) {
            return Error{name + " must start before it ends"};
        }
        // A start equal to the previous end is refused, so touching stretches must arrive already
        // joined.
        if (i > 0 && stretch.start <= stretches[i - 1].end) {
            return Error{name + " must start after the stretch before it ends"};
        }
    }
    return PulsePlan{stretches};
}

} // namespace korlan
