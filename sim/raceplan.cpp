#include "raceplan.h"

#include <cstddef>
#include <limits>
#include <tuple>

namespace korlan {

namespace {

RaceLap LapOf(const FrontPoint& point) {
    return {point.strategy, point.lapTime, point.motorDistance, point.fuel};
}

// The race's time limit in seconds; none when there is no minimum average.
double TimeLimit(double raceDistance, double minAverageKmh) {
    const double minAverage = minAverageKmh / 3.6; // m/s
    return minAverage > 0.0 ? raceDistance / minAverage : std::numeric_limits<double>::infinity();
}

// A plan under consideration: what ranks it, least first.
struct Choice {
    std::int64_t motorDistance = 0;
    std::int64_t raceTime = 0;
    const FrontPoint* first = nullptr;
    const FrontPoint* flying = nullptr; // null for a race of one lap

    [[nodiscard]] auto Rank() const {
        return std::tuple(motorDistance, raceTime, first->strategy,
                          flying != nullptr ? flying->strategy : Strategy{});
    }
};

} // namespace

RacePlan PlanRace(const TradeOffFront& firstLap, const TradeOffFront& flyingLap, int lapLimit,
                  const RaceRequest& request) {
    RacePlan plan;
    plan.laps = request.laps;
    plan.raceDistance = static_cast<double>(request.laps) * lapLimit;
    plan.timeLimit = TimeLimit(plan.raceDistance, request.minAverageKmh);
    plan.cancelled = firstLap.cancelled || (request.laps > 1 && flyingLap.cancelled);
    if (plan.cancelled || request.laps < 1) {
        return plan;
    }
    const std::int64_t flyingLaps = request.laps - 1;

    // Every plan whose laps are not front points is matched or beaten by one whose laps are,
    // in total motor distance and in race time alike; the fronts are short, so try them all.
    Choice best;
    const auto consider = [&](const FrontPoint& first, const FrontPoint* flying) {
        Choice choice;
        choice.first = &first;
        choice.flying = flying;
        choice.raceTime = first.lapTime;
        choice.motorDistance = first.motorDistance;
        if (flying != nullptr) {
            choice.raceTime += flyingLaps * flying->lapTime;
            choice.motorDistance += flyingLaps * flying->motorDistance;
        }
        if (static_cast<double>(choice.raceTime) <= plan.timeLimit &&
            (best.first == nullptr || choice.Rank() < best.Rank())) {
            best = choice;
        }
    };
    for (const FrontPoint& first : firstLap.points) {
        if (flyingLaps == 0) {
            consider(first, nullptr);
            continue;
        }
        for (const FrontPoint& flying : flyingLap.points) {
            consider(first, &flying);
        }
    }
    if (best.first == nullptr) {
        return plan;
    }

    plan.feasible = true;
    plan.firstLap = LapOf(*best.first);
    plan.fuel = plan.firstLap.fuel;
    if (best.flying != nullptr) {
        plan.flyingLap = LapOf(*best.flying);
        for (std::int64_t lap = 0; lap < flyingLaps; ++lap) {
            plan.fuel += plan.flyingLap.fuel; // lap by lap, as the laps' figures add up
        }
    }
    plan.raceTime = best.raceTime;
    plan.motorDistance = best.motorDistance;
    plan.raceAverageKmh = plan.raceDistance / static_cast<double>(plan.raceTime) * 3.6;
    return plan;
}

RacePlan PlanRace(const ModGlobal& track, int lapLimit, const RaceRequest& request,
                  const SearchControl& control) {
    const bool flyingLaps = request.laps > 1;
    // The first lap's front is half the work, the flying lap's the other half.
    const auto part = [&](double from, double share) {
        SearchControl partControl = control;
        if (control.progress) {
            partControl.progress = [&control, from, share](double fraction) {
                control.progress(from + share * fraction);
            };
        }
        return partControl;
    };
    const double firstShare = flyingLaps ? 0.5 : 1.0;
    const TradeOffFront first =
        ComputeFront(track, lapLimit, {1, request.minSpeedKmh, request.car}, part(0.0, firstShare));
    TradeOffFront flying;
    if (flyingLaps && !first.cancelled) {
        flying =
            ComputeFront(track, lapLimit, {0, request.minSpeedKmh, request.car}, part(0.5, 0.5));
    } else if (flyingLaps) {
        flying.cancelled = true;
    }
    return PlanRace(first, flying, lapLimit, request);
}

} // namespace korlan
