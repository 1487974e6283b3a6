#pragma once

#include "energybound.h"
#include "lapstepper.h"
#include "planrules.h"
#include "pulsecost.h"
#include "pulsejudge.h"
#include "pulseplan.h"
#include "tailbounds.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace korlan {

// A plan the search found, with its judged lap.
struct PricedPlan {
    PulsePlan plan;
    JudgedPlan lap;
};

struct BurnedPulsesOutcome {
    std::optional<PricedPlan> best;
    bool stopped = false;    // cancelled before every lap was judged: nothing proven
    std::uint64_t steps = 0; // lap steps the search computed
};

// The plan of at most `mostPulses` stretches (1 or 2) that burns the least fuel: every lap of at
// most that many runs of engine-on steps, depth first over the steps, each run placed in its
// steps' windows as the plan rules allow and each finished lap made its cheapest plan (the same
// steps) and judged. Exact: cut only where the fuel the lap has burned, and the least the energy
// balance leaves it to burn, exceed the best (or tie it with no fewer starts), and where the tail
// bounds show the lap cannot finish. `seed`, a plan of the request's rules, starts it off.
BurnedPulsesOutcome SearchBurnedPulses(const LapStepper& stepper, const PlanRules& rules,
                                       const TailBounds& bounds, const EnergyBound& energy,
                                       const PulseCost& cost, int mostPulses,
                                       const std::optional<PricedPlan>& seed,
                                       const std::atomic<bool>* cancel,
                                       const std::function<void(double)>& report);

} // namespace korlan
