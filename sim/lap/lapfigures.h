#pragma once

#include "car.h"
#include "modglobal.h"

#include <string>

namespace korlan {

struct LapFigureValues {
    double averageSpeedKmh = 0.0;
    double motorTime = 0.0; // seconds
    double fuel = 0.0;      // ml/km
    double totalKms = 0.0;
};

// The four result figures of the last lap driven by `car`; stores MotorTime in `state`.
LapFigureValues LapFigures(ModGlobal& state, const Car& car = Car{});

std::string AverageSpeedCaption(double averageSpeedKmh); // lblASpeed
std::string FuelCaption(double fuel);                    // Label18fuel
std::string MotorTimeCaption(double motorTime);          // Label18time
std::string TotalKmsCaption(double totalKms);            // Label18
std::string KilometreCaption(int metres);                // lblDeactivation1km and its two siblings

} // namespace korlan
