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
    // Burned: the least fuel burned, the race driven as one drive (each lap after the first
    // starts as the lap before ended). Figure: the least engine-on distance, each flying lap
    // from the car's flying speed.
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
    // The lap as the race drives it (objective Burned; zero otherwise): the speeds of its first
    // and last step (m/s), whether its last step ran the engine, its engine-on seconds, its
    // engine starts (the line counts when the lap before ended with the engine off) and the
    // fuel these burn.
    double startSpeed = 0.0;
    double endSpeed = 0.0;
    bool endsEngineOn = false;
    int engineOnSeconds = 0;
    int engineStarts = 0;
    double fuelBurned = 0.0;
    friend bool operator==(const RaceLap&, const RaceLap&) = default;
};

// Flying laps that all use one strategy (objective Burned: laps in a row that drive alike).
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
    // The laps after the first, by lap time ascending; the counts add up to laps - 1. Objective
    // Burned: in the order driven, laps in a row grouped only when they drive alike.
    std::vector<RaceLapGroup> flyingLaps;
    std::int64_t raceTime = 0; // the laps' times added up
    double raceAverageKmh = 0.0;
    std::int64_t motorDistance = 0; // the laps' motor distances added up
    double fuel = 0.0;              // the race's total: the laps' fuel figures added up
    double fuelPerKm = 0.0;         // fuel / race distance in km
    // Objective Burned: the whole drive's engine-on seconds, engine starts and fuel burned (the
    // totals above are the drive's too).
    std::int64_t engineOnSeconds = 0;
    std::int64_t engineStarts = 0;
    double fuelBurned = 0.0;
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
