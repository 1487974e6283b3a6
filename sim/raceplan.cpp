#include "raceplan.h"

namespace korlan {

// Placeholders until the race planner lands: no plan.
RacePlan PlanRace(const TradeOffFront& /*firstLap*/, const TradeOffFront& /*flyingLap*/,
                  int /*lapLimit*/, const RaceRequest& request) {
    RacePlan plan;
    plan.laps = request.laps;
    return plan;
}

RacePlan PlanRace(const ModGlobal& /*track*/, int /*lapLimit*/, const RaceRequest& request,
                  const SearchControl& /*control*/) {
    RacePlan plan;
    plan.laps = request.laps;
    plan.cancelled = true;
    return plan;
}

} // namespace korlan
