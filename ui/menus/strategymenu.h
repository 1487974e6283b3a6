#pragma once

#include "car.h"
#include "formsettings.h"
#include "presentlap.h"
#include "strategy.h"

#include <functional>

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// What the Strategy menu asks the strategy window for.
struct StrategyMenuHandlers {
    PresentLapSource presentLap;
    // Moves the window to `strategy` with the "First Lap" box at `firstLapBox`.
    std::function<void(const Strategy& strategy, int firstLapBox)> applyStrategy;
    std::function<void(const Car&)> setCar;
    // The race settings a search ran with become the plan's.
    std::function<void(const RaceSettings&)> setRace;
};

// The strategy window's settings with a menu bar above its inner area.
toolkit::FormSettings WithMenuBar(toolkit::FormSettings settings);

// "S&trategy" on the window's menu bar: "&Optimise...", "&Trade-off...", "&Race Plan...",
// "P&ulse Plan...", "&Car..." and "Ca&librate Car...". Each opens its dialog over the window,
// which it blocks until the dialog closes; the searches use the window's car and hand the strategy
// chosen to `applyStrategy`, and the car dialog's OK and the calibration's "Use This Car" give the
// window a new car.
void AddStrategyMenu(toolkit::FormWindow& window, StrategyMenuHandlers handlers);

} // namespace korlan
