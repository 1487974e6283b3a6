#include "applystrategy.h"

#include "checkbox.h"
#include "label.h"
#include "lapfigures.h"
#include "slider.h"

#include <array>
#include <cstddef>
#include <vector>

namespace korlan {

PlanOutcome ApplyStrategy(ModGlobal& state, const MainControls& controls, const Car& car,
                          const Strategy& target) {
    const int lapLimit = controls.hscrDeactivation2->max();
    // Planned from the window as it stands, so the prediction holds whatever came before.
    const std::vector<SliderSetting> plan = SliderPlan(StrategyOf(state), target, lapLimit);
    PlanOutcome outcome = ReplayPlan(state, controls.chkFirstLap->value(), lapLimit, plan, car);
    const std::array<toolkit::Slider*, 3> sliders{
        controls.hscrDeactivation1, controls.hscrActivation2, controls.hscrDeactivation2};
    for (const SliderSetting& setting : plan) {
        sliders[static_cast<std::size_t>(setting.slider)]->setValue(setting.value);
    }
    // A slider the plan leaves alone ran no change event, so its caption may still be the
    // layout's; it gets the caption its event would write.
    const std::array<toolkit::Label*, 3> kilometres{
        controls.lblDeactivation1km, controls.lblActivation2km, controls.lblDeactivation2km};
    for (std::size_t i = 0; i < kilometres.size(); ++i) {
        kilometres[i]->setCaption(QString::fromStdString(KilometreCaption(target[i])));
    }
    return outcome;
}

bool FitsTheSliders(const MainControls& controls, const Strategy& target) {
    return target.InDrivingOrder() && target.deactivation2 <= controls.hscrDeactivation2->max();
}

} // namespace korlan
