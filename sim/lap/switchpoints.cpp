#include "switchpoints.h"

#include "lapsimulation.h"

namespace korlan {

SwitchPlan PlanSwitches(const Strategy& strategy, int lapLimit) {
    const auto on = [&strategy](double d) {
        return EngineOn(d, strategy.deactivation1, strategy.activation2, strategy.deactivation2);
    };
    SwitchPlan plan;
    plan.onAtStart = on(0.0);
    bool running = plan.onAtStart;
    for (std::size_t boundary = 0; boundary < 3; ++boundary) {
        const int distance = strategy[boundary];
        if (distance <= 0 || distance >= lapLimit) {
            continue;
        }
        // At a boundary the following phase applies already.
        if (on(distance) != running) {
            running = !running;
            plan.switches.push_back({running, distance, boundary});
        }
    }
    return plan;
}

SwitchPlan PlanSwitches(const PulsePlan& plan, int lapLimit) {
    SwitchPlan switches;
    switches.onAtStart = plan.EngineOn(0.0);
    bool switchedOn = false;
    for (const PulseStretch& stretch : plan.stretches) {
        // A stretch from the line sets the state the car starts in; one to the limit never ends.
        if (stretch.start > 0 && stretch.start < lapLimit) {
            switches.switches.push_back({true, stretch.start, 1});
            switchedOn = true;
        }
        if (stretch.end > 0 && stretch.end < lapLimit) {
            switches.switches.push_back({false, stretch.end, switchedOn ? 2U : 0U});
        }
    }
    return switches;
}

} // namespace korlan
