#pragma once

#include "coastfit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

// Coast-downs made from the car model with known values: what a logger would write while the
// car rolls with the engine off from one speed down to another.
namespace korlan::test {

struct CoastSpec {
    double massKg = 95.0;
    double gravity = 9.81;
    double rollingN = 5.2;
    double dragFactor = 0.0231; // N per (m/s)²
    double enginePowerW = 0.0;  // W at the wheel; the engine runs when above 0
    double fromKmh = 35.0;
    double toKmh = 7.0; // down to this speed coasting, up to it with the engine on
    double hz = 1.0;
    double speedNoise = 0.05;   // m/s, standard deviation
    double positionNoise = 0.0; // metres, standard deviation
    double startAt = 0.0;       // metres along the road at the first sample
    // The road's slope by distance along it, as the fit takes it (CoastRun::slopes).
    std::vector<std::pair<double, double>> slopes;
    unsigned seed = 1;
};

// The samples as logged (noise added) and as driven.
struct MadeCoast {
    CoastRun logged;              // time, speed and position (noisy), and the slopes
    std::vector<double> position; // metres, as driven
    std::vector<double> speed;    // m/s, as driven
};

// Integrates m dv/dt = P / v - R - k v² - m g G(s) with fine Runge-Kutta steps and samples it at
// `hz` until the speed passes `toKmh`.
inline MadeCoast MakeCoastDown(const CoastSpec& spec) {
    const auto slope = [&spec](double s) {
        const auto& knots = spec.slopes;
        const auto after =
            std::upper_bound(knots.begin(), knots.end(), std::make_pair(s, HUGE_VAL));
        if (after == knots.begin()) {
            return knots.empty() ? 0.0 : knots.front().second;
        }
        const auto before = std::prev(after);
        if (after == knots.end() || !(after->first > before->first)) {
            return before->second;
        }
        return before->second + (after->second - before->second) * (s - before->first) /
                                    (after->first - before->first);
    };
    const auto rate = [&](double v, double s) {
        return (spec.enginePowerW / v - spec.rollingN - spec.dragFactor * v * v) / spec.massKg -
               spec.gravity * slope(s);
    };
    constexpr int StepsPerSample = 200;
    const double h = 1.0 / spec.hz / StepsPerSample;
    std::mt19937 random(spec.seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    MadeCoast made;
    made.logged.slopes = spec.slopes;
    made.logged.startPosition = spec.startAt;
    made.logged.engine = spec.enginePowerW > 0.0;
    double v = spec.fromKmh / 3.6;
    double s = spec.startAt;
    const bool driven = spec.enginePowerW > 0.0;
    for (int j = 0; driven ? v <= spec.toKmh / 3.6 : v >= spec.toKmh / 3.6; ++j) {
        made.logged.time.push_back(j / spec.hz);
        made.logged.speed.push_back(v + spec.speedNoise * unit(random));
        made.logged.position.push_back(s + spec.positionNoise * unit(random));
        made.speed.push_back(v);
        made.position.push_back(s);
        for (int k = 0; k < StepsPerSample; ++k) {
            const double a1 = rate(v, s);
            const double a2 = rate(v + h / 2 * a1, s + h / 2 * v);
            const double a3 = rate(v + h / 2 * a2, s + h / 2 * (v + h / 2 * a1));
            const double a4 = rate(v + h * a3, s + h * (v + h / 2 * a2));
            s += h / 6 * (v + 2 * (v + h / 2 * a1) + 2 * (v + h / 2 * a2) + (v + h * a3));
            v += h / 6 * (a1 + 2 * a2 + 2 * a3 + a4);
        }
    }
    return made;
}

} // namespace korlan::test
