#include "presentlap.h"

#include "tracktables.h"

namespace korlan {

int LapLimitOf(const ModGlobal& track) {
    // The circuit loader only accepts laps whose range fits the sliders.
    const Expected<SliderRange> range = SliderRangeFor(LapLength(track));
    return range ? range.value().maximum : 0;
}

bool FitsTheSliders(const PresentLap& lap, const Strategy& target) {
    return target.InDrivingOrder() && target.deactivation2 <= lap.lapLimit;
}

} // namespace korlan
