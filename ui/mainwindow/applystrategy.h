#pragma once

#include "maincontrols.h"
#include "strategy.h"

namespace korlan {

// Moves the strategy window's sliders from `current` to `target` as the user would, through
// their change events: one event per slider that moves and no push, and at least one event, so
// the window simulates the target once, with the "First Lap" box set to `firstLapBox` first.
// `target` must be in driving order within 0..lapLimit.
void ApplyStrategy(const MainControls& controls, const Strategy& current, int lapLimit,
                   const Strategy& target, int firstLapBox);

} // namespace korlan
