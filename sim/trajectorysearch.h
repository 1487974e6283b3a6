#pragma once

#include "incumbent.h"
#include "lapstepper.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace korlan {

// A step of the run with the engine on from the start, at which the engine may first stop.
struct FirstCutOff {
    CarState car;          // before that step
    int deactivation1 = 0; // the least whole metre that the step reaches first
    // The widest window of the earlier steps. Deactivation1 and Activation2 both inside it
    // stop and restart the engine between two steps: the run is that of a single burst, but
    // the motor distance is smaller by the width of the window.
    std::optional<BoundaryWindow> widestEarlier;
};

// Every run whose engine first stops at one step, depth first over the steps: coasting on, the
// run branches at each step where the engine may restart, and the second burst at each step
// where it may stop again. Branches that cannot beat the incumbent's motor distance, and final
// coasts that cannot reach the minimum average, are cut.
class TrajectorySearch {
public:
    TrajectorySearch(const LapStepper& stepper, Incumbent& incumbent,
                     const std::atomic<bool>* cancel);

    // `secondBursts` false judges only the single burst (a quick first incumbent). False when
    // the search was cancelled before it had judged every run of the cut-off.
    bool Run(const FirstCutOff& cutOff, bool secondBursts);

    [[nodiscard]] std::uint64_t steps() const { return steps_; }

private:
    void SecondBurst(CarState car, int deactivation1, int activation2);
    void FinalCoast(CarState car, int deactivation1, int activation2, int deactivation2);
    [[nodiscard]] bool Cancelled() const;

    StepOutcome Step(CarState& car, bool engineOn) {
        ++steps_;
        return stepper_.Step(car, engineOn);
    }

    const LapStepper& stepper_;
    Incumbent& incumbent_;
    const std::atomic<bool>* cancel_;
    std::uint64_t steps_ = 0;
};

} // namespace korlan
