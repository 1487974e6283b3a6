#include "lapfigures.h"

#include "numbertext.h"

#include <cstddef>
#include <string_view>

namespace korlan {

namespace {

constexpr double KmhPerMs = 3.6;
constexpr double TotalKmsNumerator = 1000.0;

// FirstChars(text, count) followed by the unit, without a string for each step.
std::string Cut(std::string text, std::size_t count, std::string_view unit = {}) {
    if (text.size() > count) {
        text.resize(count);
    }
    text += unit;
    return text;
}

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
    return Cut(NumberText(averageSpeedKmh), 5, " km/h");
}

std::string FuelCaption(double fuel) {
    return Cut(NumberText(fuel), 6, " ml/km");
}

std::string MotorTimeCaption(double motorTime) {
    return Cut(NumberText(motorTime), 4, " Sec");
}

std::string TotalKmsCaption(double totalKms) {
    return Cut(NumberText(totalKms), 4);
}

std::string KilometreCaption(int metres) {
    std::string text = NumberText(metres / 1000.0);
    text += " km";
    return text;
}

} // namespace korlan
