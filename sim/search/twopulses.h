#pragma once

#include "cutoffsearch.h"
#include "firstcutoffs.h"
#include "incumbent.h"
#include "lapstepper.h"
#include "planrules.h"
#include "tailbounds.h"

#include <atomic>
#include <functional>
#include <vector>

namespace korlan {

// The cut-offs of every first stretch a plan may have: from the line, and on a flying lap from
// each step of the coast from the line at which the engine may start. False in `complete` when
// `cancel` stopped it first.
std::vector<FirstCutOff> PulseCutOffs(const LapStepper& stepper, const PlanRules& rules,
                                      const std::atomic<bool>* cancel, bool& complete);

// Every plan of one or two stretches (`mostPulses` 1: one), offered to `incumbent` as the
// candidate [[firstStart, D1], [A2, D2]]: the same exact search as the window's strategies, with
// the first stretch free to start past the line. A lap that needs no engine at all is offered as
// the empty plan.
CutOffSearchOutcome SearchTwoPulses(const LapStepper& stepper, const PlanRules& rules,
                                    const TailBounds& bounds, int mostPulses, Incumbent& incumbent,
                                    const std::atomic<bool>* cancel, int threads,
                                    const std::function<void(double)>& report);

} // namespace korlan
