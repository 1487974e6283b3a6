#include "firstcutoffs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korlan {

namespace {

// A window of the powered run and the least stretch of a burst whose first step it is.
struct PoweredStep {
    BoundaryWindow window;
    std::int64_t leastStretch = 0;
};

std::optional<BoundaryWindow> WidestGap(const std::vector<PoweredStep>& earlier,
                                        int deactivation1) {
    std::optional<BoundaryWindow> widest;
    for (const PoweredStep& step : earlier) {
        const std::int64_t latest =
            std::min<std::int64_t>(step.window.hi, deactivation1 - step.leastStretch);
        const int activation2 = static_cast<int>(std::max<std::int64_t>(step.window.lo, latest));
        if (!widest || activation2 - step.window.lo > widest->hi - widest->lo) {
            widest = BoundaryWindow{step.window.lo, activation2};
        }
    }
    return widest;
}

// The widest gap of at least a metre inside an earlier step's window that keeps both stretches
// of the burst [firstStart, deactivation1) as long as the least stretch of their first steps,
// the earliest of equals. Deactivation1 only grows from cut-off to cut-off, and a step's gap
// stops growing once Deactivation1 leaves its least stretch beyond the window: the widest of
// those is kept, so that each cut-off looks only at the last few steps.
class FreeGaps {
public:
    explicit FreeGaps(std::int64_t firstLeast) : firstLeast_(firstLeast) {}

    void Add(const PoweredStep& step) { earlier_.push_back(step); }

    std::optional<BoundaryWindow> Widest(int firstStart, int deactivation1) {
        if (firstStart != firstStart_) {
            firstStart_ = firstStart;
            settled_ = 0;
            widestSettled_.reset();
        }
        while (settled_ < earlier_.size() &&
               deactivation1 - earlier_[settled_].leastStretch >= earlier_[settled_].window.hi) {
            Consider(earlier_[settled_], deactivation1, widestSettled_);
            ++settled_;
        }
        std::optional<BoundaryWindow> widest = widestSettled_;
        for (std::size_t i = settled_; i < earlier_.size(); ++i) {
            Consider(earlier_[i], deactivation1, widest);
        }
        return widest;
    }

private:
    void Consider(const PoweredStep& step, int deactivation1,
                  std::optional<BoundaryWindow>& widest) const {
        const std::int64_t stop = std::max<std::int64_t>(step.window.lo, firstStart_ + firstLeast_);
        const std::int64_t latest =
            std::min<std::int64_t>(step.window.hi, deactivation1 - step.leastStretch);
        if (latest - stop >= 1 && (!widest || latest - stop > widest->hi - widest->lo)) {
            widest = BoundaryWindow{static_cast<int>(stop), static_cast<int>(latest)};
        }
    }

    std::int64_t firstLeast_;
    int firstStart_ = -1;
    std::vector<PoweredStep> earlier_;
    std::size_t settled_ = 0; // earlier_[0..settled_) have their widest gap already
    std::optional<BoundaryWindow> widestSettled_;
};

} // namespace

std::vector<FirstCutOff> FreeCutOffs(const LapStepper& stepper, const CarState& from) {
    std::vector<FirstCutOff> cutOffs;
    const BoundaryWindow start = stepper.NextWindow(from);
    const std::int64_t least = LeastStretch(from.speed);
    CarState car = from;
    if (start.empty() || car.d + car.speed >= stepper.lapLimit() ||
        stepper.Step(car, true) != StepOutcome::Going) {
        return cutOffs;
    }
    FreeGaps gaps(least);
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty()) {
            if (const std::optional<SecondStretch> first =
                    ShortestSecondStretch(start, window, least)) {
                FirstCutOff cutOff{car, first->deactivation2, first->activation2, std::nullopt,
                                   car.n - from.n};
                cutOff.widestGap = gaps.Widest(cutOff.firstStart, cutOff.deactivation1);
                cutOffs.push_back(cutOff);
            }
            gaps.Add({window, LeastStretch(car.speed)});
        }
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

std::vector<FirstCutOff> FirstCutOffs(const LapStepper& stepper, const PlanRules& rules) {
    std::vector<FirstCutOff> cutOffs;
    std::vector<PoweredStep> earlier;
    CarState car = stepper.Start();
    for (;;) {
        const BoundaryWindow window = stepper.NextWindow(car);
        if (!window.empty()) {
            if (!(rules.powerFromTheLine && car.n == 1)) {
                cutOffs.push_back({car, window.lo, 0, WidestGap(earlier, window.lo), car.n - 1});
            }
            earlier.push_back({window, LeastStretch(car.speed)});
        }
        // Beyond the end of this run every Deactivation1 gives the same run: no new cut-off.
        if (car.d + car.speed >= stepper.lapLimit() ||
            stepper.Step(car, true) != StepOutcome::Going) {
            return cutOffs;
        }
    }
}

} // namespace korlan
