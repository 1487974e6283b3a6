#include "tracktables.h"

#include "circuitfile.h"

#include <cmath>

namespace korlan {

void CreateTables(ModGlobal& state) {
    double sum = 0.0;
    for (int i = 2; i <= PointCount; ++i) {
        const double dx = state.Circuit(i, 1) - state.Circuit(i - 1, 1);
        const double dy = state.Circuit(i, 2) - state.Circuit(i - 1, 2);
        const double dh = state.Circuit(i, 3) - state.Circuit(i - 1, 3);
        state.SegLength(i) = std::sqrt(dx * dx + dy * dy + dh * dh);
        sum = sum + state.SegLength(i);
        state.SegPlanLength(i) = std::sqrt(dx * dx + dy * dy);
        state.HeightDiff(i) = state.Circuit(i, 3) - state.Circuit(i - 1, 3);
        state.CumDistance(i) = sum;
        state.Gradient(i) = state.HeightDiff(i) / state.SegPlanLength(i);
    }
}

double LapLength(const ModGlobal& state) {
    double distance = 0.0;
    for (int i = 2; i <= PointCount; ++i) {
        distance = distance + state.SegLength(i);
    }
    return distance;
}

} // namespace korlan
