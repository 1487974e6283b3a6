#pragma once

#include "modglobal.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <numbers>

namespace korlan::test {

// 180 m along y over three hills on a 2.5 % climb, as a circuit file: the engine's places
// matter, and every strategy of the lap can be searched in a moment.
inline void WriteHillsCircuit(const std::filesystem::path& path) {
    std::ofstream file(path);
    file << std::fixed;
    for (int k = 0; k < PointCount; ++k) {
        const double y = k * 180.0 / 99.0;
        const double height =
            10.0 + 1.5 * std::sin(3.0 * 2.0 * std::numbers::pi * y / 180.0 + 1.0) + 0.025 * y;
        file << std::setprecision(2) << std::setw(10) << 100.0 << std::setw(10) << y
             << std::setw(10) << std::lround(height * 10.0) << "\r\n";
    }
}

} // namespace korlan::test
