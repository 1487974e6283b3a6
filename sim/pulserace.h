#pragma once

#include "modglobal.h"
#include "raceplan.h"
#include "searchcontrol.h"

namespace korlan {

// The race plan with pulse plans of at most `mostPulses` stretches (1 to PulsePlan::MostPulses)
// for the first and the flying laps: PlanRace over the two fronts of pulse plans
// (ComputePulseFront), each lap carrying its plan (RaceLap::pulses). With two pulses or more never
// worse than the plan of three-point strategies, whose fronts the pulse fronts start from.
RacePlan PlanPulseRace(const ModGlobal& track, int lapLimit, const RaceRequest& request,
                       int mostPulses, const SearchControl& control = {});

} // namespace korlan
