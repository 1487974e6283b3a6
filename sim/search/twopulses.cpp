/*
 * Finds lap plans of at most two engine stretches, where the first stretch may start after the
 * line on a flying lap. PulseCutOffs gathers the cut-offs of first stretches. It starts with those
 * from the line and, unless the rules demand power from the line, adds those from every coasting
 * step where the engine may start. SearchTwoPulses first offers the engine-free plan, then hands
 * all cut-offs to SearchCutOffs. A cancel while cut-offs are being gathered returns before any of
 * them is searched.
 */
#include "twopulses.h"

#include "pulsejudge.h"

#include <optional>

namespace korlan {

std::vector<FirstCutOff> PulseCutOffs(const LapStepper& stepper, const PlanRules& rules,
                                      const std::atomic<bool>* cancel, bool& complete) {
    complete = true;
    CarState car = stepper.Start();
    std::vector<FirstCutOff> cutOffs = FreeCutOffs(stepper, car);
    if (rules.powerFromTheLine) {
        return cutOffs;
    }
    // Coast with the engine off; each step reached is a possible place for the first stretch to
    // start.
    while (stepper.Step(car, false) == StepOutcome::Going) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            complete = false;
            break;
        }
        // A start whose next one-second step would already reach the lap limit, or one the rules
        // forbid, adds no cut-off.
        if (car.d + car.speed >= stepper.lapLimit() || !rules.MayStart(car)) {
            continue;
        }
        const std::vector<FirstCutOff> more = FreeCutOffs(stepper, car);
        cutOffs.insert(cutOffs.end(), more.begin(), more.end());
    }
    return cutOffs;
}

CutOffSearchOutcome SearchTwoPulses(const LapStepper& stepper, const PlanRules& rules,
                                    const TailBounds& bounds, int mostPulses, Incumbent& incumbent,
                                    const std::atomic<bool>* cancel, int threads,
                                    const std::function<void(double)>& report) {
    // A flying lap may need no engine at all: the empty plan, with no stretch.
    if (const std::optional<JudgedPlan> coast = JudgePulsePlan(stepper, rules, PulsePlan{})) {
        incumbent.Offer({0, coast->average, Strategy{}, 0});
    }
    bool complete = true;
    std::vector<FirstCutOff> cutOffs = PulseCutOffs(stepper, rules, cancel, complete);
    if (!complete) {
        // Cancelled while gathering: the partial list is not searched.
        return {true, 0};
    }
    // The last argument decides whether second bursts are searched; `mostPulses` 1 judges single
    // stretches only.
    return SearchCutOffs(stepper, rules, bounds, cutOffs, incumbent, cancel, threads, report,
                         mostPulses >= 2);
}

} // namespace korlan
