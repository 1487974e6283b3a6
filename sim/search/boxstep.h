#pragma once

#include "lapstepper.h"
#include "modglobal.h"

#include <vector>

namespace korlan {

// Every car a plan may drive from one place on, as ranges of distance and speed. The circuit
// points the ends have passed bound the slopes the cars in between can meet.
struct Box {
    double dLo = 0.0;
    double dHi = 0.0;
    double vLo = 0.0;
    double vHi = 0.0;
    int pLo = 1;
    int pHi = 1;
    bool surelyReached = false; // every car in it has reached the minimum speed
    bool maybeReached = false;  // some car in it may have
};

// The lap step of a whole box of cars, for the pulse bound: each end of the box is stepped with
// the lap step's own doubles, widened by a margin far above the rounding of the cars between.
class BoxStep {
public:
    explicit BoxStep(const LapStepper& stepper)
        : model_(stepper.model()), cumDistance_(stepper.cumDistance()),
          gradient_(stepper.gradient()) {}

    // The lap step of every car in the box, with the engine on or off, into `into`: one box for
    // each circuit point the cars may have passed, with that point's slope, or one over them all
    // when they are many. False when the step is not known to keep the order of speeds over the
    // box, so that its ends bound nothing.
    [[nodiscard]] bool Step(const Box& box, bool engineOn, std::vector<Box>& into) const;

    // The new speed of a car at `speed` (> 0) on `gradient`: the lap step's.
    [[nodiscard]] double Speed(double speed, bool engineOn, double gradient) const {
        return StepSpeed(speed, engineOn, model_, gradient);
    }

private:
    [[nodiscard]] bool SpeedRange(const Box& box, bool engineOn, double steepest, double gentlest,
                                  Box& next) const;
    [[nodiscard]] bool Rising(double speed, bool engineOn) const;

    StepModel model_;
    const Table<PointCount>& cumDistance_;
    const Table<PointCount>& gradient_;
};

} // namespace korlan
