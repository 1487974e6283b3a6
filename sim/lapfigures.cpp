#include "lapfigures.h"

#include "numbertext.h"

namespace korlan {

namespace {

constexpr double KmhPerMs = 3.6;
constexpr double TotalKmsNumerator = 1000.0;

} // namespace

LapFigureValues LapFigures(ModGlobal& state, const Car& car) {
    LapFigureValues figures;
    figures.averageSpeedKmh = state.AverageSpeed * KmhPerMs;

    state.MotorTime = (state.MotorDistance * KmhPerMs) / car.motorTimeSpeedKmh;
    figures.motorTime = state.MotorTime;

    const double energy = (figures.motorTime * car.enginePowerW) / car.engineEfficiency;
    // Exact zero tests: no engine-on distance means no fuel, and a lap that did not reach the
    // last point (PointSpeed(100) still 0) covers no distance on that fuel.
    if (energy != 0.0) {
        figures.fuel = energy / car.fuelEnergy;
        // A car whose fuel figure is too small for a double makes no distance figure either.
        if (state.PointSpeed(PointCount) != 0.0 && figures.fuel != 0.0) {
            figures.totalKms = TotalKmsNumerator / figures.fuel;
        }
    }
    return figures;
}

std::string AverageSpeedCaption(double averageSpeedKmh) {
    return FirstChars(NumberText(averageSpeedKmh), 5) + " km/h";
}

std::string FuelCaption(double fuel) {
    return FirstChars(NumberText(fuel), 6) + " ml/km";
}

std::string MotorTimeCaption(double motorTime) {
    return FirstChars(NumberText(motorTime), 4) + " Sec";
}

std::string TotalKmsCaption(double totalKms) {
    return FirstChars(NumberText(totalKms), 4);
}

std::string KilometreCaption(int metres) {
    return NumberText(metres / 1000.0) + " km";
}

} // namespace korlan
