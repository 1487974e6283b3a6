/*
 * Builds a front of lap time against motor distance from pulse plans gathered from three sources:
 * the seed front's points, an optional exact search with at most two pulses, and a label search
 * that returns finished laps for each lap time. Every plan goes through offer, which judges it and
 * keeps the best plan for each lap time in a map. It also tracks the least motor distance for
 * progress reports. The map is then walked from the quickest lap time. Only plans that beat every
 * quicker kept point are re-simulated, on a copy of the track, to get their figures.
 */
#include "pulsefront.h"

#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "parallelloop.h"
#include "planrules.h"
#include "pulsejudge.h"
#include "pulselabels.h"
#include "pulseoptimiser.h"
#include "stepplan.h"
#include "tailbounds.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korlan {

namespace {

// The finished laps of each lap time made into plans: the cheapest may give no plan that counts.
constexpr std::size_t LapsPerStep = 4;

struct Judged {
    PulsePlan plan;
    JudgedPlan lap;
};

} // namespace

TradeOffFront ComputePulseFront(const ModGlobal& track, int lapLimit, const TradeOffFront& seeds,
                                const PulseFrontRequest& request, const SearchControl& control) {
    TradeOffFront result;
    result.cancelled = seeds.cancelled;
    result.stepsSimulated = seeds.stepsSimulated;
    // Returning early still passes on the seeds' cancelled flag and step count.
    if (result.cancelled || lapLimit < 0 || lapLimit > std::numeric_limits<std::int16_t>::max() ||
        request.mostPulses < 1) {
        return result;
    }
    const int mostPulses = std::min(request.mostPulses, static_cast<int>(PulsePlan::MostPulses));
    const FrontRequest& lap = request.lap;
    const PlanRules rules = PlanRules::For(lap.firstLapBox, lap.car, lap.minSpeedKmh);
    // The judge uses no minimum average, so plans of any average are judged. Only the label
    // search's stepper is limited to the slowest average.
    const LapStepper judge(track, lap.firstLapBox, lapLimit, {0.0, lap.minSpeedKmh}, lap.car);

    std::map<int, Judged> best; // by lap time: the best plan of that time
    std::optional<std::int64_t> least;
    const auto offer = [&](const PulsePlan& plan) {
        if (plan.pulses() > static_cast<std::size_t>(mostPulses)) {
            return;
        }
        const std::optional<JudgedPlan> judged = JudgePulsePlan(judge, rules, plan);
        if (!judged) {
            return;
        }
        // The key is the lap time in steps, steps - 1. try_emplace inserts only when that time is
        // new; otherwise PlanRanks decides whether the new plan replaces the kept one.
        const auto [at, added] = best.try_emplace(judged->steps - 1, Judged{plan, *judged});
        if (!added && PlanRanks(plan, *judged, at->second.plan, at->second.lap)) {
            at->second = {plan, *judged};
        }
        // While least is empty, value_or yields this plan's own distance, so the first judged plan
        // sets it.
        least = std::min(least.value_or(judged->motorDistance), judged->motorDistance);
    };
    for (const FrontPoint& point : seeds.points) {
        // Seed points without pulses are turned into plans from their strategy.
        offer(point.plan.pulses() > 0 ? point.plan : PlanOf(point.strategy));
    }
    // The least motor distance of one or two pulses, exact and quick: the slow end of the front.
    // (At a binding minimum average the exact search can take long; the label search covers it.)
    if (request.exactPairs) {
        // Only cancel and threads are carried over from the caller's control.
        SearchControl exactControl;
        exactControl.cancel = control.cancel;
        exactControl.threads = control.threads;
        // The exact search minimises motor distance with no minimum average and at most two
        // pulses.
        const PulseResult exact = OptimisePulses(
            track, lapLimit, {lap.firstLapBox, 0.0, lap.minSpeedKmh, lap.car, Objective::Figure},
            std::min(mostPulses, 2), exactControl);
        result.stepsSimulated += exact.stepsSimulated;
        if (exact.feasible) {
            offer(exact.plan);
        }
    }

    const LapStepper stepper(track, lap.firstLapBox, lapLimit,
                             {request.slowestAverageKmh, lap.minSpeedKmh}, lap.car);
    const TailBounds bounds(stepper, SearchThreads(control.threads));
    bool cancelled = false;
    // cancelled and stepsSimulated are filled in by the search itself.
    const std::vector<FinishedLap> laps = SearchLabelsPerStep(
        stepper, rules, bounds, mostPulses, request.mostMotorDistance, request.cells, LapsPerStep,
        control.cancel, cancelled, result.stepsSimulated,
        [&](double fraction) { control.Report(fraction, least); });
    for (const FinishedLap& finished : laps) {
        if (const std::optional<PulsePlan> plan =
                CheapestPlan(finished.lap, lapLimit, mostPulses)) {
            offer(*plan);
        }
    }
    result.cancelled = cancelled;

    // The front: by lap time, each point with less motor distance than every quicker one.
    auto state = std::make_unique<ModGlobal>(track);
    // The map iterates in rising lap time, and a point is kept only with strictly less motor
    // distance than the last kept one. For example, times 100, 105 and 110 with distances 500, 520
    // and 450 keep 100 and 110.
    for (const auto& [lapTime, judged] : best) {
        if (!result.points.empty() &&
            judged.lap.motorDistance >= result.points.back().motorDistance) {
            continue;
        }
        // SimulateLap writes into *state, which is a copy, so track itself is left untouched.
        SimulateLap(*state, judged.plan, lap.firstLapBox, lapLimit, lap.car);
        const LapFigureValues figures = LapFigures(*state, lap.car);
        FrontPoint point;
        point.lapTime = lapTime;
        point.motorDistance = static_cast<std::int32_t>(judged.lap.motorDistance);
        point.averageSpeedKmh = figures.averageSpeedKmh;
        point.fuel = figures.fuel;
        point.plan = judged.plan;
        result.points.push_back(std::move(point));
    }
    // The final report is made only when the label search was not cancelled.
    if (!result.cancelled) {
        control.Report(1.0, least);
    }
    return result;
}

} // namespace korlan
