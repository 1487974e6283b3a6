#pragma once

#include "pulseplan.h"
#include "strategy.h"

#include <cstddef>
#include <vector>

namespace korlan {

// Where the driver switches the engine, in driving order: the strategy's boundaries at which
// the engine state really changes within the lap. A boundary at the start line sets the state
// the car starts in; one at or beyond the lap limit is never reached; an empty phase (A2 = D2)
// or two touching phases (D1 = A2) give no switch.
struct EngineSwitch {
    bool on = false;          // the engine runs from here on
    int distance = 0;         // metres from the start line
    std::size_t boundary = 0; // which distance of the strategy: 0 = D1, 1 = A2, 2 = D2
};

struct SwitchPlan {
    bool onAtStart = false;
    std::vector<EngineSwitch> switches;
};

SwitchPlan PlanSwitches(const Strategy& strategy, int lapLimit);

// The switches of a pulse plan, in driving order. Each takes the colour of the strategy's
// boundary it stands for: an off before any on is D1 (0), an on is A2 (1), a later off is D2 (2).
SwitchPlan PlanSwitches(const PulsePlan& plan, int lapLimit);

} // namespace korlan
