#pragma once

#include "table.h"

#include <cstdint>

namespace korlan {

inline constexpr int PointCount = 100;
inline constexpr int StepCount = 1000;

// The state every window shares. The program holds exactly one (modGlobal); tests and the
// headless tool make their own, so every function that uses it takes it as a parameter.
struct ModGlobal {
    Table2<PointCount, 3> Circuit; // (point, 1 = x, 2 = y, 3 = height), metres
    Table<PointCount> SegLength;
    Table<PointCount> SegPlanLength;
    Table<PointCount> CumDistance;
    Table<PointCount> HeightDiff;
    Table<PointCount> Gradient;
    Table<StepCount> StepSpeed;
    Table<PointCount> PointSpeed;

    Scalar<std::int16_t> Deactivation1;
    Scalar<std::int16_t> Activation2;
    Scalar<std::int16_t> Deactivation2;
    Scalar<std::int32_t> MotorDistance;
    Scalar<double> MotorTime;
    Scalar<double> AverageSpeed;
    Scalar<std::int16_t> AnimPoint;
};

// The program's one instance, alive from start to exit. Only the windows use it.
extern ModGlobal modGlobal;

} // namespace korlan
