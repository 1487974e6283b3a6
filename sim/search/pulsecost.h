#pragma once

#include "car.h"
#include "lapenergy.h"
#include "objective.h"

#include <cstdint>

namespace korlan {

// What a pulse search pays for a lap: its engine-on distance, or the fuel its engine-on steps
// and starts burn (in joules of fuel, the fuel burned times the fuel energy, so that whole
// steps and starts add up exactly as the lap model has them).
struct PulseCost {
    Objective objective = Objective::Figure;
    double stepJ = 0.0;  // fuel energy of an engine-on step
    double startJ = 0.0; // fuel energy of an engine start

    [[nodiscard]] static PulseCost For(Objective objective, const Car& car) {
        return {objective, car.enginePowerW / car.engineEfficiency, car.engineStartEnergyJ};
    }

    [[nodiscard]] bool burned() const { return objective == Objective::Burned; }

    // The stretches a plan of a lap with these runs of engine-on steps may have: splitting a run
    // saves engine-on distance but no fuel, so for the fuel burned one stretch a run.
    [[nodiscard]] int Stretches(int runs, int mostPulses) const {
        return burned() && runs > 0 && runs < mostPulses ? runs : mostPulses;
    }

    // The price of a lap of these engine-on steps and starts, or of this engine-on distance.
    [[nodiscard]] double Of(std::int64_t motorDistance, int onSteps, int starts) const {
        return burned() ? onSteps * stepJ + starts * startJ : static_cast<double>(motorDistance);
    }
};

} // namespace korlan
