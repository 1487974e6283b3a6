#include "applystrategy.h"

#include "checkbox.h"
#include "label.h"
#include "lapfigures.h"
#include "slider.h"
#include "sliderplan.h"

#include <array>
#include <cstddef>
#include <vector>

namespace korlan {

void ApplyStrategy(const MainControls& controls, const Strategy& current, int lapLimit,
                   const Strategy& target, int firstLapBox) {
    // The box has no event of its own: the sliders' change events run the lap with it.
    controls.chkFirstLap->setValue(firstLapBox);
    const std::array<toolkit::Slider*, 3> sliders{
        controls.hscrDeactivation1, controls.hscrActivation2, controls.hscrDeactivation2};
    for (const SliderSetting& setting : SliderPlan(current, target, lapLimit)) {
        sliders[static_cast<std::size_t>(setting.slider)]->setValue(setting.value);
    }
    // A slider the plan leaves alone ran no change event, so its caption may still be the
    // layout's; it gets the caption its event would write.
    const std::array<toolkit::Label*, 3> kilometres{
        controls.lblDeactivation1km, controls.lblActivation2km, controls.lblDeactivation2km};
    for (std::size_t i = 0; i < kilometres.size(); ++i) {
        kilometres[i]->setCaption(QString::fromStdString(KilometreCaption(target[i])));
    }
}

} // namespace korlan
