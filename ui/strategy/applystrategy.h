#pragma once

#include "car.h"
#include "maincontrols.h"
#include "modglobal.h"
#include "sliderplan.h"
#include "strategy.h"

namespace korlan {

// Moves the strategy window's sliders to `target` as the user would, through their change events:
// one event per slider that moves and no push, and at least one event, so the window simulates
// the target with the "First Lap" box as it stands and `car`, the window's car. Returns what the
// window then shows. `target` must be in driving order within the sliders' range.
PlanOutcome ApplyStrategy(ModGlobal& state, const MainControls& controls, const Car& car,
                          const Strategy& target);

// Whether `target` is one the sliders can take.
[[nodiscard]] bool FitsTheSliders(const MainControls& controls, const Strategy& target);

} // namespace korlan
