/*
 * Builds the PresentLap that the window shows. Each FreshLap overload runs the lap simulation on
 * the track and then reads the figures and the judgement back from that same track, so the
 * simulation must come first. The result points to the track rather than holding a copy of it, so
 * the track must outlive the result.
 */
#include "presentlap.h"

#include "lapsimulation.h"
#include "tracktables.h"

#include <utility>

namespace korlan {

int LapLimitOf(const ModGlobal& track) {
    // The circuit loader only accepts laps whose range fits the sliders.
    const Expected<SliderRange> range = SliderRangeFor(LapLength(track));
    // A lap length that has no slider range gives a limit of 0.
    return range ? range.value().maximum : 0;
}

PresentLap FreshLap(ModGlobal& track, std::filesystem::path circuitFile, const Car& car,
                    const Strategy& strategy, int firstLapBox) {
    const int lapLimit = LapLimitOf(track);
    // The strategy is stored in the track before the simulation runs. The pulse-plan overload
    // below has no such step.
    StoreStrategy(track, strategy);
    SimulateLap(track, firstLapBox, lapLimit, car);
    PresentLap lap;
    lap.track = &track;
    lap.circuitFile = std::move(circuitFile);
    lap.car = car;
    lap.strategy = strategy;
    lap.firstLapBox = firstLapBox;
    lap.lapLimit = lapLimit;
    lap.lastRun = LapInputs{strategy, firstLapBox, lapLimit};
    lap.figures = LapFigures(track, car);
    lap.judgement = JudgeLap(track, strategy, firstLapBox, lapLimit, car);
    return lap;
}

PresentLap FreshLap(ModGlobal& track, std::filesystem::path circuitFile, const Car& car,
                    const PulsePlan& plan, int firstLapBox) {
    const int lapLimit = LapLimitOf(track);
    SimulateLap(track, plan, firstLapBox, lapLimit, car);
    PresentLap lap;
    lap.track = &track;
    lap.circuitFile = std::move(circuitFile);
    lap.car = car;
    lap.firstLapBox = firstLapBox;
    lap.lapLimit = lapLimit;
    // A pulse plan has no three-point strategy, so lastRun records a default Strategy.
    lap.lastRun = LapInputs{Strategy{}, firstLapBox, lapLimit};
    lap.figures = LapFigures(track, car);
    lap.judgement = JudgeLap(track, plan, firstLapBox, lapLimit, car);
    lap.pulses = plan;
    return lap;
}

bool FitsTheSliders(const PresentLap& lap, const Strategy& target) {
    // For a target in driving order, only deactivation2 is checked against the limit. For example,
    // with a limit of 1500, a deactivation2 of 1501 does not fit.
    return target.InDrivingOrder() && target.deactivation2 <= lap.lapLimit;
}

} // namespace korlan
