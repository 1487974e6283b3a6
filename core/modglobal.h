#pragma once

#include "table.h"

#include <cstdint>

namespace korlan {

inline constexpr int PointCount = 100;
// The most one-second steps a lap may take before it is given up as unfinished. Under power a
// car holds a steady climb only above sqrt(P / 2m), 1.118 m/s for the default car (slower, the
// power term over the speed overshoots and the car stalls), so the longest lap the reader
// accepts, 32767 m, takes the default car at most 29,300 steps; 2^17 steps cover any car with at
// least 0.125 W/kg, and leave the default car four times its need for coasting. Only a coast on
// a descent that almost exactly balances the rolling resistance crawls slower, and no bound
// covers every such crawl. StepSpeed starts with room for the 1000 steps a lap of the default
// circuit never reaches and grows as a lap needs it.
inline constexpr int StepCount = 131072;
inline constexpr int InitialStepRoom = 1000;

// The state every window shares. The program holds exactly one (modGlobal); tests and the
// headless tool make their own, so every function that uses it takes it as a parameter.
struct ModGlobal {
    Table2<PointCount, 3> Circuit; // (point, 1 = x, 2 = y, 3 = height), metres
    Table<PointCount> SegLength;
    Table<PointCount> SegPlanLength;
    Table<PointCount> CumDistance;
    Table<PointCount> HeightDiff;
    Table<PointCount> Gradient;
    GrowingTable<InitialStepRoom, StepCount> StepSpeed;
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
