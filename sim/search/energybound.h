#pragma once

#include "lapstepper.h"
#include "planrules.h"

#include <cstddef>
#include <vector>

namespace korlan {

// The least engine-on steps any lap from a car on still needs, from the energy the one-second
// step can give and take: each engine-on step gives the engine's power for a second; rolling,
// air and height losses to the lap limit cost at least what the lap's time limit leaves them;
// the car may give up the kinetic energy above what it must cross the line with. The step is
// not energy-exact: each step adds (net force)² / 2m, so that share is counted at its most for
// the speeds a lap that keeps the plan rules can have. Built once per search (microseconds);
// every answer is proven, never estimated, and 0 where nothing is known.
class EnergyBound {
public:
    EnergyBound() = default;
    EnergyBound(const LapStepper& stepper, const PlanRules& rules);

    // Engine-on steps that no lap from `car` on (its later steps) goes below.
    [[nodiscard]] int LeastOnSteps(const CarState& car) const;

    // The same for a whole lap from the stepper's start, the first step included.
    [[nodiscard]] int LeastLapOnSteps() const;

private:
    [[nodiscard]] double LeastHeightWork(double from) const;
    [[nodiscard]] double Potential(double x) const;
    [[nodiscard]] double FastestOnTheLap(double startCap) const;
    [[nodiscard]] int StepsAfter(const CarState& car) const;
    [[nodiscard]] std::size_t StretchAt(double x) const;

    const LapStepper* stepper_ = nullptr;
    bool usable_ = false;
    bool standing_ = false;
    double mass_ = 0.0;
    double power_ = 0.0;
    double rolling_ = 0.0;
    double air_ = 0.0;
    double weight_ = 0.0; // m g
    double lapLimit_ = 0.0;
    double fastest_ = 0.0;     // no step of a lap that keeps the rules is faster
    double slowestOn_ = 0.0;   // no engine-on step of such a lap is slower
    double minAverage_ = 0.0;  // m/s, 0: none
    double minEndSpeed_ = 0.0; // m/s: a lap that counts crosses the line at least this fast
    double steepestUp_ = 0.0;
    double steepestDown_ = 0.0;
    std::vector<double> starts_;    // where each stretch of one slope starts, the last open
    std::vector<double> slopes_;    // its slope
    std::vector<double> potential_; // the integral of the slope up to its start
    std::vector<double> crossing_;  // by stretch: the least a step into it can lose, suffix sums
};

} // namespace korlan
