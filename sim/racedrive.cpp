/*
 * Drives a race's laps in order as one drive and sums them into a race plan. DriveRaceLap first
 * judges a lap's plan the way the searches do, then steps the lap again to count engine-on seconds
 * and starts. DriveRace chains the laps, so each one starts from the end speed and engine state of
 * the one before. LapsOf expands a plan's groups back into single laps, and BurnsLess orders
 * finished races.
 */
#include "racedrive.h"

#include "lapenergy.h"
#include "lapstepper.h"
#include "planrules.h"
#include "pulsejudge.h"
#include "pulseplan.h"

#include <cstddef>
#include <limits>
#include <tuple>

namespace korlan {

std::optional<RaceLap> DriveRaceLap(const ModGlobal& track, int lapLimit, const RaceLap& lap,
                                    bool pulses, bool first, LapStart start,
                                    const RaceRequest& request) {
    const int firstLapBox = first ? 1 : 0;
    // Flying laps get a car set to this lap's start speed. The first lap keeps the request's car
    // and its standing start.
    const Car car = first ? request.car : FlyingAt(request.car, start.speed);
    // The strategy's plan has the engine in the same state at every distance.
    const PulsePlan plan = pulses ? lap.pulses : PlanOf(lap.strategy);
    // The minimum average is 0 here, so no single lap is held to it; DriveRace checks the whole
    // race against its time limit instead.
    const LapStepper stepper(track, firstLapBox, lapLimit, {0.0, request.minSpeedKmh}, car);
    if (!JudgePulsePlan(stepper, PlanRules::For(firstLapBox, car, request.minSpeedKmh), plan)) {
        return std::nullopt;
    }
    // The lap again, step by step as the lap model drives it, counting its engine's seconds.
    CarState at = stepper.Start();
    RaceLap driven = lap;
    driven.startSpeed = at.speed;
    driven.engineOnSeconds = 0;
    driven.engineStarts = 0;
    // Starting from the previous lap's engine state means a lap that keeps the engine running
    // across the line adds no start.
    bool wasOn = start.engineOn;
    for (StepOutcome outcome = StepOutcome::Going; outcome == StepOutcome::Going;) {
        // The plan is looked up at the distance the car reaches at its current speed in one step,
        // not where it stands now.
        const bool on = plan.EngineOn(at.d + at.speed);
        driven.engineOnSeconds += on ? 1 : 0;
        driven.engineStarts += on && !wasOn ? 1 : 0;
        wasOn = on;
        outcome = stepper.Step(at, on);
    }
    driven.lapTime = at.n - 1;
    driven.endSpeed = at.speed;
    driven.endsEngineOn = wasOn;
    // Fuel is priced with the request's car even on flying laps, whose stepper uses the adjusted
    // car.
    driven.fuelBurned = FuelBurned(request.car, driven.engineOnSeconds, driven.engineStarts);
    return driven;
}

RacePlan DriveRace(const ModGlobal& track, int lapLimit, const std::vector<RaceLap>& laps,
                   bool pulses, const RaceRequest& request) {
    RacePlan plan;
    plan.laps = static_cast<int>(laps.size());
    plan.raceDistance = static_cast<double>(plan.laps) * lapLimit;
    const double minAverage = request.minAverageKmh / 3.6;
    plan.timeLimit =
        minAverage > 0.0 ? plan.raceDistance / minAverage : std::numeric_limits<double>::infinity();
    LapStart start{request.car.firstLapStartSpeed, false};
    // An empty lap list never counts, so that race is not feasible.
    bool counts = !laps.empty();
    for (std::size_t i = 0; i < laps.size() && counts; ++i) {
        const std::optional<RaceLap> lap =
            DriveRaceLap(track, lapLimit, laps[i], pulses, i == 0, start, request);
        if (!lap) {
            counts = false;
            break;
        }
        if (i == 0) {
            plan.firstLap = *lap;
        } else if (!plan.flyingLaps.empty() && plan.flyingLaps.back().lap == *lap) {
            ++plan.flyingLaps.back().count;
        } else {
            plan.flyingLaps.push_back({1, *lap});
        }
        plan.raceTime += lap->lapTime;
        plan.motorDistance += lap->motorDistance;
        plan.fuel += lap->fuel;
        plan.engineOnSeconds += lap->engineOnSeconds;
        plan.engineStarts += lap->engineStarts;
        start = NextStart(*lap);
    }
    plan.fuelBurned = FuelBurned(request.car, static_cast<double>(plan.engineOnSeconds),
                                 static_cast<int>(plan.engineStarts));
    // With a minimum average of 0 the time limit is infinite, so only a failing lap makes the race
    // infeasible.
    plan.feasible = counts && static_cast<double>(plan.raceTime) <= plan.timeLimit;
    if (plan.raceTime > 0) {
        plan.raceAverageKmh = plan.raceDistance / static_cast<double>(plan.raceTime) * 3.6;
    }
    plan.fuelPerKm = plan.raceDistance > 0.0 ? plan.fuel / (plan.raceDistance / 1000.0) : 0.0;
    return plan;
}

std::vector<RaceLap> LapsOf(const RacePlan& plan) {
    std::vector<RaceLap> laps{plan.firstLap};
    for (const RaceLapGroup& group : plan.flyingLaps) {
        laps.insert(laps.end(), static_cast<std::size_t>(group.count), group.lap);
    }
    return laps;
}

bool BurnsLess(const RacePlan& a, const RacePlan& b) {
    if (a.feasible != b.feasible) {
        return a.feasible;
    }
    // Tuples compare field by field: at equal fuel, the race with fewer starts wins, and so on
    // down to race time.
    return std::tuple(a.fuelBurned, a.engineStarts, a.motorDistance, a.raceTime) <
           std::tuple(b.fuelBurned, b.engineStarts, b.motorDistance, b.raceTime);
}

} // namespace korlan
