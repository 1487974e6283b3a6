#pragma once

#include "car.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "pulseplan.h"
#include "strategy.h"

#include <vector>

namespace korlan {

// One step of a lap as a spreadsheet wants it. Step 1 is the start line: time 0, distance 0,
// the start speed.
struct LapTraceStep {
    int step = 1;          // n: the speed is StepSpeed(n)
    double time = 0.0;     // seconds since the start line, n - 1
    double distance = 0.0; // d after the step, metres
    double speed = 0.0;    // m/s
    bool engineOn = false; // the engine state the step drove with; at step 1, at the start line
    int point = 1;         // p: the last circuit point passed, whose gradient the step used
    double height = 0.0;   // road height at `distance`, metres, between the surveyed points
    double gradient = 0.0; // Gradient(p), rise over horizontal run
};

struct LapTrace {
    std::vector<LapTraceStep> steps; // 1..N
    LapRun run;
};

// The lap SimulateLap runs for this strategy, start speed and lap limit, step by step, without
// touching any shared state: the same loop and the same doubles (speed i is StepSpeed(i)).
LapTrace TraceLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox, int lapLimit,
                  const Car& car = Car{});
// The lap of a pulse plan, the same way.
LapTrace TraceLap(const ModGlobal& track, const PulsePlan& plan, int firstLapBox, int lapLimit,
                  const Car& car = Car{});

// Where the road lies at distance d along the lap, straight between the surveyed points: x and
// y in the circuit's plane and the height, metres. Before the start line it is point 1, past
// the last point point 100.
struct RoadPoint {
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
};
RoadPoint RoadAt(const ModGlobal& track, double d);
double HeightAt(const ModGlobal& track, double d);

} // namespace korlan
