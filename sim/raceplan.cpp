#include "raceplan.h"

#include "driveplan.h"
#include "lapmix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace korlan {

namespace {

RaceLap LapOf(const FrontPoint& point) {
    return {point.strategy, point.lapTime, point.motorDistance, point.fuel, point.plan};
}

// The race's time limit in seconds; none when there is no minimum average.
double TimeLimit(double raceDistance, double minAverageKmh) {
    const double minAverage = minAverageKmh / 3.6; // m/s
    return minAverage > 0.0 ? raceDistance / minAverage : std::numeric_limits<double>::infinity();
}

// The race's time limit in whole seconds, as lap times add up in whole seconds; beyond
// `longest` the limit binds nothing.
std::int64_t TimeBudget(double timeLimit, std::int64_t longest) {
    return static_cast<double>(longest) <= timeLimit
               ? longest
               : static_cast<std::int64_t>(std::floor(timeLimit));
}

int LongestLap(const TradeOffFront& front) {
    int longest = 0;
    for (const FrontPoint& point : front.points) {
        longest = std::max(longest, point.lapTime);
    }
    return longest;
}

// A plan under consideration: what ranks it, least first.
struct Choice {
    std::int64_t motorDistance = 0;
    std::int64_t raceTime = 0;
    const FrontPoint* first = nullptr;
    LapMix flying;

    [[nodiscard]] bool Before(const Choice& other) const {
        const auto rank = [](const Choice& c) {
            return std::tuple(c.motorDistance, c.raceTime, c.flying.groups.size());
        };
        if (rank(*this) != rank(other)) {
            return rank(*this) < rank(other);
        }
        if (TiesBefore(*first, *other.first)) {
            return true;
        }
        if (TiesBefore(*other.first, *first)) {
            return false;
        }
        return SmallerStrategies(flying.groups, other.flying.groups);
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
    const int flyingLaps = request.laps - 1;
    const LapMixer mixer(flyingLaps > 0 ? flyingLap.points : std::vector<FrontPoint>{});
    const std::int64_t budget = TimeBudget(
        plan.timeLimit, LongestLap(firstLap) + std::int64_t{flyingLaps} * LongestLap(flyingLap));

    // Every plan whose laps are not front points is matched or beaten by one whose laps are.
    // First laps in the order of a quick plan's motor distance, so that the best plan so far
    // soon bounds the others' flying laps (ties kept: the bound is inclusive).
    std::vector<std::pair<std::int64_t, const FrontPoint*>> firsts;
    for (const FrontPoint& first : firstLap.points) {
        if (const std::optional<std::int64_t> quick =
                mixer.Bound(flyingLaps, budget - first.lapTime)) {
            firsts.emplace_back(first.motorDistance + *quick, &first);
        }
    }
    std::stable_sort(firsts.begin(), firsts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<Choice> best;
    for (const auto& [quick, first] : firsts) {
        const std::int64_t most =
            (best ? best->motorDistance : firsts.front().first) - first->motorDistance;
        std::optional<LapMix> flying = mixer.Best(flyingLaps, budget - first->lapTime, most);
        if (!flying) {
            continue;
        }
        Choice choice{first->motorDistance + flying->motorDistance, first->lapTime + flying->time,
                      first, std::move(*flying)};
        if (!best || choice.Before(*best)) {
            best = std::move(choice);
        }
    }
    if (!best) {
        return plan;
    }

    plan.feasible = true;
    plan.firstLap = LapOf(*best->first);
    plan.fuel = plan.firstLap.fuel;
    for (const LapGroup& group : best->flying.groups) {
        plan.flyingLaps.push_back({group.count, LapOf(group.point)});
        for (int lap = 0; lap < group.count; ++lap) {
            plan.fuel += group.point.fuel; // lap by lap, as the laps' figures add up
        }
    }
    plan.raceTime = best->raceTime;
    plan.motorDistance = best->motorDistance;
    plan.raceAverageKmh = plan.raceDistance / static_cast<double>(plan.raceTime) * 3.6;
    plan.fuelPerKm = plan.raceDistance > 0.0 ? plan.fuel / (plan.raceDistance / 1000.0) : 0.0;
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
        ComputeFront(track, lapLimit, {1, request.minSpeedKmh, request.car, request.objective},
                     part(0.0, firstShare));
    TradeOffFront flying;
    if (flyingLaps && !first.cancelled) {
        flying =
            ComputeFront(track, lapLimit, {0, request.minSpeedKmh, request.car, request.objective},
                         part(0.5, 0.5));
    } else if (flyingLaps) {
        flying.cancelled = true;
    }
    RacePlan today = PlanRace(first, flying, lapLimit, request);
    if (request.objective == Objective::Figure || today.cancelled) {
        return today;
    }
    return PlanDriveAtCrossings(track, lapLimit, first, {std::move(flying)}, false, request, today,
                                control);
}

} // namespace korlan
