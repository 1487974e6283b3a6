#pragma once

#include "firstcutoffs.h"
#include "incumbent.h"
#include "lapstepper.h"
#include "planrules.h"
#include "tailbounds.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace korlan {

struct CutOffSearchOutcome {
    bool stopped = false;    // cancelled before every cut-off was judged: nothing proven
    std::uint64_t steps = 0; // lap steps the search computed
};

// Every run of the given cut-offs with at most one more burst, offered to `incumbent`, in three
// passes. The single bursts first: a few thousand steps that give a first incumbent. Then a
// lower bound of each cut-off's runs with a second burst, from one run of its coast. Last the
// full search of each cut-off, in the order of those bounds, so that good incumbents come early;
// it ends at the first cut-off whose bound the incumbent beats. `report(fraction)` runs on the
// calling thread as cut-offs are done. `secondBursts` false: the single bursts only.
CutOffSearchOutcome SearchCutOffs(const LapStepper& stepper, const PlanRules& rules,
                                  const TailBounds& bounds, const std::vector<FirstCutOff>& cutOffs,
                                  Incumbent& incumbent, const std::atomic<bool>* cancel,
                                  int threads, const std::function<void(double)>& report,
                                  bool secondBursts = true);

} // namespace korlan
