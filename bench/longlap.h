#pragma once

#include "modglobal.h"
#include "tracktables.h"

#include <memory>

namespace korlan {

enum Shape : int { Level = 0, CastelletSlopes = 1 };

// A lap of `metres` made here: level (a straight line), or the default circuit with every
// coordinate scaled, so that its slopes stay those of the default circuit (a hilly lap). Null
// when the default circuit cannot be loaded.
inline std::unique_ptr<ModGlobal> LongLap(Shape shape, double metres) {
    auto state = std::make_unique<ModGlobal>();
    if (shape == Level) {
        for (int k = 1; k <= PointCount; ++k) {
            state->Circuit(k, 1) = metres * (k - 1) / (PointCount - 1);
        }
        CreateTables(*state);
        return state;
    }
    if (LoadCircuit(KORLAN_DEFAULT_CIRCUIT, *state)) {
        return nullptr;
    }
    const double scale = metres / LapLength(*state);
    for (int k = 1; k <= PointCount; ++k) {
        for (int c = 1; c <= 3; ++c) {
            state->Circuit(k, c) = state->Circuit(k, c) * scale;
        }
    }
    CreateTables(*state);
    return state;
}

} // namespace korlan
