#pragma once

#include "car.h"
#include "circuits.h"
#include "modglobal.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

// Short laps on which a search over every integer strategy takes seconds, for the searches
// that must agree with it.
namespace korlan::test {

// A straight lap along x through the points at `xs`, the road at height(x).
inline std::unique_ptr<ModGlobal> StraightLap(const std::vector<double>& xs,
                                              const std::function<double(double)>& height) {
    auto state = std::make_unique<ModGlobal>();
    for (int k = 1; k <= PointCount; ++k) {
        const double x = xs[static_cast<std::size_t>(k - 1)];
        state->Circuit(k, 1) = x;
        state->Circuit(k, 3) = height(x);
    }
    CreateTables(*state);
    return state;
}

// Waves of `amplitude` metres on a steady climb: where the engine runs matters.
inline std::unique_ptr<ModGlobal> Hills(double length, double amplitude, double waves, double phase,
                                        double climb) {
    return StraightLap(EvenPoints(length), [=](double x) {
        return amplitude * std::sin(waves * 2.0 * std::numbers::pi * x / length + phase) +
               climb * x;
    });
}

// 12 m on which a first lap without the engine crawls. Before point 2, at 2.328 m, the car feels
// no slope (Gradient(1) is 0) and has almost stopped when it gets there; over the next metre a
// descent of `brakeSlope`, a little short of making up the rolling resistance, slows it to a few
// hundredths of a millimetre a second, and from there on a descent that makes up the rolling
// resistance keeps it crawling. Coasting, the car neither stalls nor gets far: the
// two slopes below, one bit apart, end the crawl on either side of the step table's end.
inline std::unique_ptr<ModGlobal> Crawl(double brakeSlope) {
    constexpr double Point2 = 2.328;
    constexpr double BrakeEnd = Point2 + 1.0;
    const double balance = -4.0 / 784.8;
    std::vector<double> xs{0.0, Point2};
    for (int k = 1; k <= PointCount - 2; ++k) {
        xs.push_back(Point2 + (12.0 - Point2) * k / (PointCount - 2));
    }
    auto state = std::make_unique<ModGlobal>();
    double height = 0.0;
    for (int k = 1; k <= PointCount; ++k) {
        const double x = xs[static_cast<std::size_t>(k - 1)];
        if (k > 1) {
            const double from = xs[static_cast<std::size_t>(k - 2)];
            const bool braking = k > 2 && from < BrakeEnd - 1e-9;
            height += (x - from) * (braking ? brakeSlope : balance);
        }
        state->Circuit(k, 1) = x;
        state->Circuit(k, 3) = height;
    }
    CreateTables(*state);
    return state;
}

enum class SmallCircuit {
    Level,
    Climb,
    RollingClimb,
    LongClimb,
    Valley,
    SteepRamp,
    DownhillFinish,
    CrawlToTheTableEnd,
    CrawlToTheLastStep
};

inline std::unique_ptr<ModGlobal> Make(SmallCircuit circuit) {
    switch (circuit) {
    case SmallCircuit::Level:
        return Hills(150.0, 0.0, 0.0, 0.0, 0.0);
    case SmallCircuit::Climb:
        return Hills(180.0, 1.5, 3.0, 1.0, 0.025);
    case SmallCircuit::RollingClimb:
        return Hills(240.0, 5.0, 1.5, 2.0, 0.01);
    case SmallCircuit::LongClimb: // a flying lap here has over a dozen trade-offs
        return Hills(260.0, 0.5, 3.0, 0.5, 0.01);
    case SmallCircuit::Valley: // 4 % down to the middle and up again: coasts speed up, then stall
        return StraightLap(EvenPoints(200.0), [](double x) { return 0.04 * std::abs(x - 100.0); });
    case SmallCircuit::SteepRamp: // a 25 % ramp that the engine barely climbs, below its regime
        return StraightLap(EvenPoints(160.0),
                           [](double x) { return 0.25 * std::clamp(x - 70.0, 0.0, 12.0); });
    case SmallCircuit::DownhillFinish: // the last third falls 6 %: slow coasts still finish
        return StraightLap(EvenPoints(170.0),
                           [](double x) { return -0.06 * std::max(0.0, x - 113.0); });
    case SmallCircuit::CrawlToTheTableEnd: // about 8.05 m when the step table ends
        return Crawl(-0.005093713081209348);
    case SmallCircuit::CrawlToTheLastStep: // reaches 12 m at step 130,240 of the table's 131,072
        return Crawl(-0.0050937130812093489);
    }
    return nullptr;
}

// A car that crosses the line at the standing start's speed: a flying lap may then coast from
// there without the engine, as a standing start may not.
inline Car CrawlingCar() {
    Car car;
    car.flyingLapStartSpeed = car.firstLapStartSpeed;
    return car;
}

inline int SliderMaximum(const ModGlobal& state) {
    const Expected<SliderRange> range = SliderRangeFor(LapLength(state));
    EXPECT_TRUE(range.ok());
    return range ? range.value().maximum : 0;
}

} // namespace korlan::test
