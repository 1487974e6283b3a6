#pragma once

#include "modglobal.h"
#include "pulselabels.h"
#include "searchcontrol.h"
#include "tradeoff.h"

#include <cstdint>
#include <limits>

namespace korlan {

// What a front of pulse plans is computed for.
struct PulseFrontRequest {
    FrontRequest lap;   // the kind of lap, its minimum speed and the car
    int mostPulses = 1; // 1 to PulsePlan::MostPulses stretches
    // The label search leaves out laps slower than this average (km/h); 0 = none.
    double slowestAverageKmh = 0.0;
    // The label search leaves out laps with this much motor distance or more.
    std::int64_t mostMotorDistance = std::numeric_limits<std::int64_t>::max();
    LabelCells cells = LabelPasses.back(); // how finely the label search tells cars apart
    // Whether to run the exact search of one or two pulses (a later pass has its laps among its
    // seeds already).
    bool exactPairs = true;
};

// The pairs (lap time, motor distance) of pulse plans with at most `mostPulses` stretches (none: a
// flying lap that needs no engine) that no other found matches or beats in both, each with its plan
// (FrontPoint::plan; among equal pairs the fewest pulses, then the highest average, then the
// smallest plan). Every plan is judged as every search judges its answers (JudgePulsePlan, no
// minimum average). The points come from `seeds` (the exact front of the three-point strategies for
// this kind of lap, each made into its plan, or a pulse front found before), from the exact search
// of one or two pulses, and from the label search's finished laps, the best of each lap time: so
// the front is never worse than the seeds', and with more pulses mostly better, though not proven
// exact. Cancelled when `seeds` is or the control stops it.
TradeOffFront ComputePulseFront(const ModGlobal& track, int lapLimit, const TradeOffFront& seeds,
                                const PulseFrontRequest& request,
                                const SearchControl& control = {});

} // namespace korlan
