#pragma once

#include <string>

namespace korlan {

// The car the lap model drives. The defaults are the competition car the model was made for;
// a team sets its own. Speeds inside the model are in m/s, as the lap step uses them.
struct Car {
    std::string name = "Default car";
    double massKg = 80.0;
    double gravity = 9.81;           // m/s²
    double enginePowerW = 200.0;     // power at the wheels while the engine runs
    double rollingResistanceN = 4.0; // constant drag of tyres and bearings
    double airDragFactor = 0.01795;  // N per (m/s)²
    double engineEfficiency = 0.5;   // wheel energy / fuel energy
    double engineStartEnergyJ = 0.0; // fuel energy one engine start costs (starter, rich mixture)
    double fuelEnergy = 42100.0;     // fuel energy (J) per unit of the fuel figure
    double motorTimeSpeedKmh = 33.0; // engine-on distance counts as driven at this speed
    double firstLapStartSpeed = 33.0 / (20.0 * 3.6); // m/s, standing start
    double flyingLapStartSpeed = 9.16;               // m/s, crossing the line at speed
    // The searches start the engine only at or above this speed: below it the one-second step
    // overstates the engine's push (by about a tenth at 12 km/h, without bound towards 0).
    double engineStartSpeedKmh = 12.0;

    // The start speed for the value of the "First Lap" box (1 = first lap).
    [[nodiscard]] double StartSpeed(int firstLapBox) const {
        return firstLapBox == 1 ? firstLapStartSpeed : flyingLapStartSpeed;
    }

    friend bool operator==(const Car&, const Car&) = default;
};

// What one lap step needs of a car, formed once: the weight on the slope first, then the
// inverse mass, so the default car's steps give the very doubles they always have.
struct StepModel {
    double enginePower = 0.0;
    double rollingResistance = 0.0;
    double airDrag = 0.0;
    double slopeWeight = 0.0;
    double inverseMass = 0.0;

    StepModel() : StepModel(Car{}) {}
    explicit StepModel(const Car& car)
        : enginePower(car.enginePowerW), rollingResistance(car.rollingResistanceN),
          airDrag(car.airDragFactor), slopeWeight(car.massKg * car.gravity),
          inverseMass(1.0 / car.massKg) {}
};

} // namespace korlan
