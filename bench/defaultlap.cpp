/*
 * Loads the default circuit once into a shared DefaultLap whose lap limit is the slider range's
 * maximum for the lap's length; benchmarks fetch it through DefaultLapOrSkip, which skips them
 * when loading failed.
 */
#include "defaultlap.h"

#include "tracktables.h"

#include <memory>

namespace korlan {

const DefaultLap* LoadedDefaultLap() {
    // The static is built on the first call only, so a failed load stays nullptr for every later
    // call without retrying.
    static const std::unique_ptr<const DefaultLap> lap = []() -> std::unique_ptr<DefaultLap> {
        auto loaded = std::make_unique<DefaultLap>();
        // A true result from LoadCircuit means the load failed.
        if (LoadCircuit(KORLAN_DEFAULT_CIRCUIT, loaded->track)) {
            return nullptr;
        }
        const Expected<SliderRange> range = SliderRangeFor(LapLength(loaded->track));
        if (!range) {
            return nullptr;
        }
        loaded->lapLimit = range.value().maximum;
        return loaded;
    }();
    return lap.get();
}

const DefaultLap* DefaultLapOrSkip(benchmark::State& bench) {
    const DefaultLap* lap = LoadedDefaultLap();
    if (lap == nullptr) {
        bench.SkipWithError("the default circuit cannot be loaded");
    }
    return lap;
}

} // namespace korlan
