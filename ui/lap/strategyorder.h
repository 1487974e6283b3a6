#pragma once

#include "modglobal.h"

#include <functional>

namespace korlan {

enum class StrategySlider { Deactivation1, Activation2, Deactivation2 };

// Sets a pushed slider to a value; on the window this runs that slider's own change event.
using PushSlider = std::function<void(StrategySlider, int)>;

// The first half of a strategy slider's change event: stores `value` as the slider's distance,
// then applies the slider's two ordering rules in turn (strict comparisons), each assigning the
// pushed distance before it sets the pushed slider, so Deactivation1 <= Activation2 <=
// Deactivation2 holds again once every nested event has run.
void StoreAndPush(ModGlobal& state, StrategySlider slider, int value, const PushSlider& push);

} // namespace korlan
