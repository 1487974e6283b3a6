#pragma once

#include "modglobal.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>

namespace korlan::test {

// A lap of about 32.7 km that keeps the search busy for seconds: waves of 3 %, and one
// stretch of 20 %, too steep for the bounds on bursts of the engine.
inline void WriteBusyLap(const std::filesystem::path& file) {
    std::ofstream out(file);
    const double spacing = 32700.0 / (PointCount - 1);
    for (int k = 0; k < PointCount; ++k) {
        const double x = k * spacing;
        const double height = 200.0 + 60.0 * std::sin(x / 2000.0) + (k > 50 ? 0.2 * spacing : 0.0);
        out << std::setw(10) << std::lround(x) << std::setw(10) << 0 << std::setw(10)
            << std::lround(height * 10.0) << "\r\n";
    }
}

} // namespace korlan::test
