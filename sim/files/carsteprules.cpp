#include "carsteprules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace korlan {

namespace {

// A derived figure for a message: three decimals below 1, one up to a million, then three
// significant digits. `towards` rounds a limit so that the value shown keeps the rule.
enum class Towards { Nearest, Up, Down };

std::string Figure(double value, Towards towards = Towards::Nearest) {
    std::array<char, 64> buffer{};
    const double size = std::abs(value);
    const auto cut = [towards](double x, double scale) {
        switch (towards) {
        case Towards::Up:
            return std::ceil(x * scale) / scale;
        case Towards::Down:
            return std::floor(x * scale) / scale;
        case Towards::Nearest:
            break;
        }
        return x;
    };
    std::to_chars_result result{};
    if (size >= 1e6) {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::general, 3);
    } else {
        const int decimals = size < 1.0 ? 3 : 1;
        const double scale = decimals == 3 ? 1000.0 : 10.0;
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), cut(value, scale),
                               std::chars_format::fixed, decimals);
    }
    std::string text(buffer.data(), result.ptr);
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
        while (text.ends_with('0')) {
            text.pop_back();
        }
        if (text.ends_with('.')) {
            text.pop_back();
        }
    }
    return text;
}

// A car value as the car file writes it.
std::string Value(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

// Coasting from `speed`, the car must still go forwards after two steps: one second may take
// at most half the speed. The lap's running mean counts the start line as 0, so a car that a
// single second of coasting nearly stops would average below 0 on its way to a stall. The
// message names the resistance that takes the larger share of the loss.
std::optional<Error> CheckCoast(const Car& car, double speed, const std::string& where) {
    const double rolling = car.rollingResistanceN;
    const double drag = car.airDragFactor * speed * speed;
    const double loss = (rolling + drag) / car.massKg;
    if (loss <= speed / 2.0) {
        return std::nullopt;
    }
    const std::string coast = " takes more than half of the speed in one step when the car "
                              "coasts at " +
                              Figure(speed) + " m/s (" + where + ")";
    if (rolling >= drag) {
        const double most = car.massKg * speed / 2.0 - drag;
        return Error{"field rolling_resistance_n: " + Value(rolling) + " N" + coast +
                     "; the one-second step needs at most " + Figure(most, Towards::Down) +
                     " N for " + Value(car.massKg) + " kg"};
    }
    const double most = (car.massKg * speed / 2.0 - rolling) / (speed * speed);
    return Error{"field air_drag_n_per_m2_s2: " + Value(car.airDragFactor) + coast +
                 "; the one-second step needs at most " + Figure(most, Towards::Down) + " for " +
                 Value(car.massKg) + " kg"};
}

} // namespace

std::optional<double> TopSpeed(const Car& car) {
    const double power = car.enginePowerW;
    const double rolling = car.rollingResistanceN;
    const double drag = car.airDragFactor;
    if (rolling <= 0.0 && drag <= 0.0) {
        return std::nullopt;
    }
    // k v³ + R v - P grows with v: halve the bracket until it stops shrinking.
    const auto excess = [&](double v) { return drag * v * v * v + rolling * v - power; };
    double low = 0.0;
    double high = 1.0;
    while (excess(high) < 0.0) {
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200; ++i) {
        const double middle = low + (high - low) / 2.0;
        if (middle <= low || middle >= high) {
            break;
        }
        (excess(middle) < 0.0 ? low : high) = middle;
    }
    return high;
}

std::optional<Error> CheckCarStep(const Car& car) {
    const double standing = car.firstLapStartSpeed;
    const double flying = car.flyingLapStartSpeed;
    const std::optional<double> top = TopSpeed(car);

    // 1. One second of engine from the standing start.
    const double push = car.enginePowerW / standing - car.rollingResistanceN -
                        car.airDragFactor * standing * standing;
    const double reached = standing + push / car.massKg;
    if (top && *top > standing && reached > *top) {
        const double leastMass = push / (*top - standing);
        return Error{"fields mass_kg and engine_power_w: " + Value(car.massKg) + " kg with " +
                     Value(car.enginePowerW) + " W goes from the standing start (" +
                     Figure(standing) + " m/s) to " + Figure(reached) +
                     " m/s in one step, past its top speed of " + Figure(*top) +
                     " m/s; the one-second step needs at least " + Figure(leastMass, Towards::Up) +
                     " kg for " + Value(car.enginePowerW) + " W"};
    }

    // 2. Coasting at the slowest and at the fastest speed the lap runs at.
    if (std::optional<Error> problem =
            CheckCoast(car, std::min(standing, flying),
                       standing <= flying ? "the standing start" : "the flying start")) {
        return problem;
    }
    const double fastest = top ? std::max(*top, flying) : flying;
    return CheckCoast(car, fastest, top && *top >= flying ? "its top speed" : "the flying start");
}

} // namespace korlan
