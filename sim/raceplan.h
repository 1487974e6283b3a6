#pragma once

#include "car.h"
#include "modglobal.h"
#include "objective.h"
#include "pulseplan.h"
#include "racerules.h"
#include "searchcontrol.h"
#include "strategy.h"
#include "tradeoff.h"

#include <cstdint>
#include <vector>

namespace korlan {

struct RaceRequest {
    int laps = RaceLaps; // lap 1 from a standing start, the others flying
    // The race's time limit: race distance at this average.
    double minAverageKmh = RaceMinAverageKmh;
    double minSpeedKmh = MinSpeedOnceReachedKmh; // 0 = none
    Car car;
    // What the laps' fronts weigh against the lap time; the plan still adds up motor distances.
    Objective objective = Objective::Burned;
};

// One lap of the plan.
struct RaceLap {
    Strategy strategy;
    int lapTime = 0; // seconds: steps - 1
    std::int32_t motorDistance = 0;
    double fuel = 0.0;
    // A race planned with pulse plans: the lap's plan (the strategy stays zero). Initialised so
    // that a brace list of the fields above is still complete.
    PulsePlan pulses = {};
    friend bool operator==(const RaceLap&, const RaceLap&) = default;
};

// Flying laps that all use one strategy.
struct RaceLapGroup {
    int count = 0;
    RaceLap lap;
    friend bool operator==(const RaceLapGroup&, const RaceLapGroup&) = default;
};

struct RacePlan {
    bool feasible = false;
    bool cancelled = false;
    int laps = 0;
    double raceDistance = 0.0; // laps * lap limit, metres
    double timeLimit = 0.0;    // seconds: race distance / (min average / 3.6)
    RaceLap firstLap;
    // The laps after the first, by lap time ascending; the counts add up to laps - 1.
    std::vector<RaceLapGroup> flyingLaps;
    std::int64_t raceTime = 0; // the laps' times added up
    double raceAverageKmh = 0.0;
    std::int64_t motorDistance = 0; // the laps' motor distances added up
    double fuel = 0.0;              // the race's total: the laps' fuel figures added up
    double fuelPerKm = 0.0;         // fuel / race distance in km
};

// The plan with the least total motor distance whose race time meets the time limit, from the
// two fronts (first lap and flying lap, computed with the request's minimum speed and car); each
// flying lap may use its own point of the flying front. Ties: the shorter race time, then fewer
// flying strategies, then the smaller first-lap strategy, then the smaller flying strategies (as
// SmallerStrategies orders them). Fronts of pulse plans (FrontPoint::plan) give a race of pulse
// plans, ties going to fewer pulses, then smaller plans (TiesBefore).
RacePlan PlanRace(const TradeOffFront& firstLap, const TradeOffFront& flyingLap, int lapLimit,
                  const RaceRequest& request);

// Both fronts, then the plan.
RacePlan PlanRace(const ModGlobal& track, int lapLimit, const RaceRequest& request,
                  const SearchControl& control = {});

} // namespace korlan
