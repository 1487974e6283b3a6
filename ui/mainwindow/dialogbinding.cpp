// The search dialogs built over the strategy window's state and controls rather than handed the
// window's present lap: they apply the chosen strategy to those controls themselves.

#include "applystrategy.h"
#include "checkbox.h"
#include "lapfigures.h"
#include "lapjudgement.h"
#include "maincontrols.h"
#include "optimisedialog.h"
#include "presentlap.h"
#include "raceplandialog.h"
#include "tradeoffdialog.h"

#include <utility>

namespace korlan {

namespace {

PresentLapSource WindowLap(const ModGlobal& state, const MainControls& controls, const Car& car) {
    return [&state, &controls, car] {
        PresentLap lap;
        lap.track = &state;
        lap.car = car;
        lap.strategy = StrategyOf(state);
        lap.firstLapBox = controls.chkFirstLap->value();
        lap.lapLimit = LapLimitOf(state);
        ModGlobal shown = state; // the figures store MotorTime: the window's state stays as it is
        lap.figures = LapFigures(shown, car);
        lap.judgement = JudgeLap(state, lap.strategy, lap.firstLapBox, lap.lapLimit, car);
        return lap;
    };
}

void AppliesOnTheWindow(SearchDialog* dialog, const ModGlobal& state,
                        const MainControls& controls) {
    QObject::connect(dialog, &SearchDialog::strategyChosen, dialog,
                     [&state, &controls](const Strategy& target, int firstLapBox) {
                         ApplyStrategy(controls, StrategyOf(state), LapLimitOf(state), target,
                                       firstLapBox);
                     });
}

} // namespace

// The car comes by value as the dialogs declare it, and goes to both the lap and the dialog.
// NOLINTBEGIN(performance-unnecessary-value-param)

OptimiseDialog::OptimiseDialog(ModGlobal& state, const MainControls& controls, QWidget* parent,
                               Search search, Car car)
    : OptimiseDialog(WindowLap(state, controls, car), car, parent, std::move(search)) {
    AppliesOnTheWindow(this, state, controls);
}

TradeOffDialog::TradeOffDialog(ModGlobal& state, const MainControls& controls, Car car,
                               QWidget* parent, Search search)
    : TradeOffDialog(WindowLap(state, controls, car), car, parent, std::move(search)) {
    AppliesOnTheWindow(this, state, controls);
}

RacePlanDialog::RacePlanDialog(ModGlobal& state, const MainControls& controls, Car car,
                               QWidget* parent, Search search)
    : RacePlanDialog(WindowLap(state, controls, car), car, parent, std::move(search)) {
    AppliesOnTheWindow(this, state, controls);
}

// NOLINTEND(performance-unnecessary-value-param)

} // namespace korlan
