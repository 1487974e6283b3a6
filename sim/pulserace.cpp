#include "pulserace.h"

#include "driveplan.h"
#include "parallelloop.h"
#include "pulsefront.h"
#include "tradeoff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace korlan {

namespace {

// The label search keeps to laps at least this share of the race's minimum average. A race mix
// pays for a slow lap with quicker ones that cost more engine, so the laps it uses lie near the
// race's average; slower laps come from the strategies' exact fronts all the same.
constexpr double SlowestLapShare = 0.85;

constexpr std::int64_t NoBound = std::numeric_limits<std::int64_t>::max();

// The motor distance of the costliest lap of `plan`, the bound of the pulse fronts' label
// search: a lap dearer than every lap of the strategies' race would have to buy back its cost
// in the other laps' time.
std::int64_t CostliestLap(const RacePlan& plan) {
    if (!plan.feasible) {
        return NoBound;
    }
    std::int64_t most = plan.firstLap.motorDistance;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        most = std::max<std::int64_t>(most, group.lap.motorDistance);
    }
    return most + 1;
}

struct RaceFronts {
    TradeOffFront first;
    TradeOffFront flying;
};

// The race of the fronts; stopped, the best plan of the points found so far.
RacePlan RaceOf(RaceFronts fronts, int lapLimit, const RaceRequest& request) {
    const bool cancelled = fronts.first.cancelled || (request.laps > 1 && fronts.flying.cancelled);
    fronts.first.cancelled = false;
    fronts.flying.cancelled = false;
    RacePlan plan = PlanRace(fronts.first, fronts.flying, lapLimit, request);
    plan.cancelled = cancelled;
    return plan;
}

} // namespace

RacePlan PlanPulseRace(const ModGlobal& track, int lapLimit, const RaceRequest& request,
                       int mostPulses, const SearchControl& control) {
    const bool flyingLaps = request.laps > 1;
    // The strategies' fronts, then the pulse fronts of each pass: parts of equal weight.
    const int parts = flyingLaps ? 6 : 3;
    int done = 0;
    std::optional<std::int64_t> best; // the motor distance of the best race so far
    const auto part = [&]() {
        SearchControl partControl = control;
        partControl.status = nullptr;
        const double from = static_cast<double>(done) / parts;
        if (control.progress || control.status) {
            // The end is told once the last race is planned.
            partControl.progress = [&control, &best, from, parts](double fraction) {
                if (const double at = from + fraction / parts; at < 1.0) {
                    control.Report(at, best);
                }
            };
        }
        ++done;
        return partControl;
    };
    RaceFronts fronts;
    fronts.first = ComputeFront(track, lapLimit,
                                {1, request.minSpeedKmh, request.car, request.objective}, part());
    if (flyingLaps && !fronts.first.cancelled) {
        fronts.flying = ComputeFront(
            track, lapLimit, {0, request.minSpeedKmh, request.car, request.objective}, part());
    }
    if (fronts.first.cancelled || (flyingLaps && fronts.flying.cancelled)) {
        TradeOffFront stopped;
        stopped.cancelled = true;
        return PlanRace(stopped, stopped, lapLimit, request); // no race of pulse plans yet
    }
    // The strategies' race, whose laps' plans have two pulses at most.
    RacePlan plan = RaceOf(fronts, lapLimit, request);
    bool bounded = mostPulses >= 2;
    const auto keep = [&best](const RacePlan& race) {
        if (race.feasible) {
            best = race.motorDistance;
        }
    };
    if (bounded) {
        keep(plan);
    }

    // A coarse pass first gives a race whose costliest lap bounds the finer pass. The
    // strategies' race bounds the coarse pass only when its laps' plans are allowed.
    for (std::size_t pass = 0; pass < LabelPasses.size(); ++pass) {
        if (plan.cancelled) {
            break;
        }
        const PulseFrontRequest pulses{{1, request.minSpeedKmh, request.car, request.objective},
                                       mostPulses,
                                       request.minAverageKmh * SlowestLapShare,
                                       bounded ? CostliestLap(plan) : NoBound,
                                       LabelPasses.at(pass),
                                       pass == 0};
        // The two kinds of lap side by side: each label search runs on one thread.
        std::vector<SearchControl> controls{part()};
        if (flyingLaps) {
            controls.push_back(part());
        }
        RaceFronts next;
        ForEachIndex(controls.size(), control.threads, [&](std::size_t lap, bool reports) {
            SearchControl lapControl = controls[lap];
            if (!reports) {
                lapControl.progress = nullptr;
            }
            PulseFrontRequest lapRequest = pulses;
            lapRequest.lap.firstLapBox = lap == 0 ? 1 : 0;
            (lap == 0 ? next.first : next.flying) = ComputePulseFront(
                track, lapLimit, lap == 0 ? fronts.first : fronts.flying, lapRequest, lapControl);
            return true;
        });
        fronts = std::move(next);
        plan = RaceOf(fronts, lapLimit, request);
        keep(plan);
        bounded = true;
    }
    if (request.objective == Objective::Burned && !plan.cancelled) {
        plan = PlanDriveAtCrossings(track, lapLimit, fronts.first, {fronts.flying}, true, request,
                                    plan, control);
        best = plan.feasible ? std::optional(plan.motorDistance) : std::nullopt;
    }
    if (!plan.cancelled) {
        control.Report(1.0, best);
    }
    return plan;
}

} // namespace korlan
