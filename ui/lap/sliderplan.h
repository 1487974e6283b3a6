#pragma once

#include "car.h"
#include "modglobal.h"
#include "strategy.h"
#include "strategyorder.h"

#include <string>
#include <vector>

namespace korlan {

// One value handed to a strategy slider, as the user or the program sets it.
struct SliderSetting {
    StrategySlider slider = StrategySlider::Deactivation1;
    int value = 0;
    friend bool operator==(const SliderSetting&, const SliderSetting&) = default;
};

// The settings that take the three sliders from `current` to `target` (both in driving order,
// within 0..lapLimit) with one change event per setting and no push: first the sliders that go
// up, the last one first, then those that go down, the first one first. Each setting then stays
// in order with the others. When nothing would change, one slider steps a metre aside and back,
// so the window still simulates the target with the present "First Lap" box.
std::vector<SliderSetting> SliderPlan(const Strategy& current, const Strategy& target,
                                      int lapLimit);

// The strategy and the four captions of the window once the settings have run.
struct PlanOutcome {
    Strategy strategy{};
    int events = 0;           // change events run, pushed ones included
    std::string averageSpeed; // lblASpeed
    std::string motorTime;    // Label18time
    std::string fuel;         // Label18fuel
    std::string totalKms;     // Label18
};

// Replays the settings on `state`, a copy of the window's state, as the sliders' change events
// would run them with `car` (pushes, simulations and figures). The point speeds an earlier run
// left behind carry over just as they do in the window.
PlanOutcome ReplayPlan(ModGlobal state, int firstLapBox, int lapLimit,
                       const std::vector<SliderSetting>& settings, const Car& car);

} // namespace korlan
