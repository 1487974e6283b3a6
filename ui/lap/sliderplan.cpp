#include "sliderplan.h"

#include "lapfigures.h"
#include "lapsimulation.h"

#include <cstddef>

namespace korlan {

namespace {

std::size_t Index(StrategySlider slider) {
    return static_cast<std::size_t>(slider);
}

void AppendPushless(const Strategy& from, const Strategy& to, std::vector<SliderSetting>& plan) {
    for (std::size_t i = 3; i-- > 0;) {
        if (to[i] > from[i]) {
            plan.push_back({static_cast<StrategySlider>(i), to[i]});
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (to[i] < from[i]) {
            plan.push_back({static_cast<StrategySlider>(i), to[i]});
        }
    }
}

// A strategy one metre from `target` in one slider, still in order; none when the lap limit
// leaves no room at all.
bool StepAside(const Strategy& target, int lapLimit, Strategy& aside) {
    aside = target;
    if (target[2] < lapLimit) {
        ++aside[2];
    } else if (target[0] > 0) {
        --aside[0];
    } else if (target[1] < target[2]) {
        ++aside[1];
    } else if (target[1] > 0) {
        --aside[1];
    } else {
        return false;
    }
    return true;
}

// The three sliders and their change events, as the strategy window runs them. A push runs the
// pushed slider's event inside the pushing one, so the calls nest, at most three deep.
class ReplayedSliders {
public:
    ReplayedSliders(ModGlobal& state, int firstLapBox, int lapLimit, const Car& car)
        : s_(state), box_(firstLapBox), lapLimit_(lapLimit), car_(car), values_(StrategyOf(state)) {
    }

    void setValue(StrategySlider slider, int value) { // NOLINT(misc-no-recursion)
        if (values_[Index(slider)] == value) {
            return;
        }
        values_[Index(slider)] = value;
        change(slider);
    }

    [[nodiscard]] int events() const { return events_; }

private:
    void change(StrategySlider slider) { // NOLINT(misc-no-recursion)
        StoreAndPush(s_, slider, values_[Index(slider)],
                     [this](StrategySlider pushed, int value) { setValue(pushed, value); });
        SimulateLap(s_, box_, lapLimit_, car_);
        ++events_;
    }

    ModGlobal& s_;
    int box_;
    int lapLimit_;
    const Car& car_;
    Strategy values_;
    int events_ = 0;
};

} // namespace

std::vector<SliderSetting> SliderPlan(const Strategy& current, const Strategy& target,
                                      int lapLimit) {
    std::vector<SliderSetting> plan;
    if (current != target) {
        AppendPushless(current, target, plan);
        return plan;
    }
    if (Strategy aside; StepAside(target, lapLimit, aside)) {
        AppendPushless(current, aside, plan);
        AppendPushless(aside, target, plan);
    }
    return plan;
}

PlanOutcome ReplayPlan(ModGlobal state, int firstLapBox, int lapLimit,
                       const std::vector<SliderSetting>& settings, const Car& car) {
    ReplayedSliders sliders(state, firstLapBox, lapLimit, car);
    for (const SliderSetting& setting : settings) {
        sliders.setValue(setting.slider, setting.value);
    }
    // The figures depend only on the state the last run left; every chart drawing shows them.
    const LapFigureValues figures = LapFigures(state, car);
    PlanOutcome outcome;
    outcome.strategy = StrategyOf(state);
    outcome.events = sliders.events();
    outcome.averageSpeed = AverageSpeedCaption(figures.averageSpeedKmh);
    outcome.motorTime = MotorTimeCaption(figures.motorTime);
    outcome.fuel = FuelCaption(figures.fuel);
    outcome.totalKms = TotalKmsCaption(figures.totalKms);
    return outcome;
}

} // namespace korlan
