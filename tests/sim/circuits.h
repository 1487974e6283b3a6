#pragma once

#include "modglobal.h"
#include "tracktables.h"

#include <cassert>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace korlan::test {

// A straight circuit along x: point k lies at xs[k - 1] metres from the start and climbs
// `climb` metres per metre (every Gradient(2..100) equals it; Gradient(1) stays 0).
inline std::unique_ptr<ModGlobal> StraightCircuit(const std::vector<double>& xs,
                                                  double climb = 0.0) {
    assert(xs.size() == PointCount);
    auto state = std::make_unique<ModGlobal>();
    for (int k = 1; k <= PointCount; ++k) {
        const double x = xs[static_cast<std::size_t>(k - 1)];
        state->Circuit(k, 1) = x;
        state->Circuit(k, 3) = x * climb;
    }
    CreateTables(*state);
    return state;
}

// 100 equally spaced points over `length` metres.
inline std::vector<double> EvenPoints(double length) {
    std::vector<double> xs;
    xs.reserve(PointCount);
    for (int k = 0; k < PointCount; ++k) {
        xs.push_back(k * length / (PointCount - 1));
    }
    return xs;
}

inline void SetStrategy(ModGlobal& state, int deactivation1, int activation2, int deactivation2) {
    state.Deactivation1 = static_cast<std::int16_t>(deactivation1);
    state.Activation2 = static_cast<std::int16_t>(activation2);
    state.Deactivation2 = static_cast<std::int16_t>(deactivation2);
}

// 100 equally spaced points along x over `length` metres, the road at height(x) metres.
inline std::unique_ptr<ModGlobal> ProfileCircuit(double length,
                                                 const std::function<double(double)>& height) {
    auto state = std::make_unique<ModGlobal>();
    for (int k = 1; k <= PointCount; ++k) {
        const double x = k == PointCount ? length : (k - 1) * length / (PointCount - 1);
        state->Circuit(k, 1) = x;
        state->Circuit(k, 3) = height(x);
    }
    CreateTables(*state);
    return state;
}

// The circuit of a file, every coordinate (heights too) times `scale`: the same slopes on a
// longer or shorter lap. Null when the file cannot be loaded.
inline std::unique_ptr<ModGlobal> ScaledCircuit(const std::filesystem::path& file, double scale) {
    auto state = std::make_unique<ModGlobal>();
    if (LoadCircuit(file, *state)) {
        return nullptr;
    }
    for (int k = 1; k <= PointCount; ++k) {
        for (int c = 1; c <= 3; ++c) {
            state->Circuit(k, c) = state->Circuit(k, c) * scale;
        }
    }
    CreateTables(*state);
    return state;
}

} // namespace korlan::test
