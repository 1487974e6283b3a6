#pragma once

// Every mix of laps from a handful of points, tried one by one, and small random fronts to try
// them on: what the race plan's search must agree with.

#include "lapmix.h"
#include "strategy.h"
#include "tradeoff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

namespace korlan::test {

inline constexpr std::int64_t NoBound = std::numeric_limits<std::int64_t>::max() / 4;

// One way to drive the laps, with what ranks it.
struct TriedMix {
    std::int64_t motorDistance = 0;
    std::int64_t time = 0;
    std::vector<LapGroup> groups;  // by lap time ascending
    std::vector<Strategy> lapList; // every lap's strategy, smallest first
};

// Least motor distance, then least time, then fewest groups, then the smaller list of the laps'
// strategies.
inline bool Before(const TriedMix& a, const TriedMix& b) {
    const std::size_t groupsA = a.groups.size();
    const std::size_t groupsB = b.groups.size();
    return std::tie(a.motorDistance, a.time, groupsA, a.lapList) <
           std::tie(b.motorDistance, b.time, groupsB, b.lapList);
}

// Calls `visit` with every way to share `laps` laps out among `points` points (counts >= 0).
inline void CountEveryWay(std::size_t points, int laps,
                          const std::function<void(const std::vector<int>&)>& visit) {
    std::vector<int> way(points, 0);
    int used = 0; // by all points but the last, which takes the rest
    while (true) {
        way.back() = laps - used;
        visit(way);
        // The next way, counting like an odometer over all points but the last.
        std::size_t digit = 0;
        for (; digit + 1 < points; ++digit) {
            if (used < laps) {
                ++way[digit];
                ++used;
                break;
            }
            used -= way[digit];
            way[digit] = 0;
        }
        if (digit + 1 >= points) {
            return;
        }
    }
}

// Every mix of `laps` laps from `points` (each point any number of times), best first.
inline std::vector<TriedMix> EveryMix(const std::vector<FrontPoint>& points, int laps) {
    std::vector<TriedMix> mixes;
    if (laps == 0) {
        mixes.emplace_back();
        return mixes;
    }
    if (points.empty()) {
        return mixes;
    }
    CountEveryWay(points.size(), laps, [&](const std::vector<int>& way) {
        TriedMix mix;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (way[i] == 0) {
                continue;
            }
            mix.motorDistance += std::int64_t{way[i]} * points[i].motorDistance;
            mix.time += std::int64_t{way[i]} * points[i].lapTime;
            mix.groups.push_back({way[i], points[i]});
            mix.lapList.insert(mix.lapList.end(), static_cast<std::size_t>(way[i]),
                               points[i].strategy);
        }
        std::stable_sort(
            mix.groups.begin(), mix.groups.end(),
            [](const LapGroup& a, const LapGroup& b) { return a.point.lapTime < b.point.lapTime; });
        std::sort(mix.lapList.begin(), mix.lapList.end());
        mixes.push_back(std::move(mix));
    });
    std::sort(mixes.begin(), mixes.end(), Before);
    return mixes;
}

// The best of `mixes` (sorted best first) within the time budget and the motor distance bound.
inline const TriedMix* BestWithin(const std::vector<TriedMix>& mixes, std::int64_t timeBudget,
                                  std::int64_t mostMotorDistance = NoBound) {
    for (const TriedMix& mix : mixes) {
        if (mix.motorDistance > mostMotorDistance) {
            return nullptr;
        }
        if (mix.time <= timeBudget) {
            return &mix;
        }
    }
    return nullptr;
}

// `count` points of a front: distinct lap times from `fastest` on, motor distances strictly
// falling, strategies in an order of their own. Small ranges, so that many points line up.
inline std::vector<FrontPoint> RandomFront(std::mt19937& random, int count, int fastest,
                                           int timeSpan, int motorSpan) {
    std::vector<int> times(static_cast<std::size_t>(timeSpan));
    std::iota(times.begin(), times.end(), fastest);
    std::shuffle(times.begin(), times.end(), random);
    times.resize(static_cast<std::size_t>(count));
    std::sort(times.begin(), times.end());
    std::vector<int> motors(static_cast<std::size_t>(motorSpan));
    std::iota(motors.begin(), motors.end(), 0);
    std::shuffle(motors.begin(), motors.end(), random);
    motors.resize(static_cast<std::size_t>(count));
    std::sort(motors.begin(), motors.end(), std::greater<>());
    std::vector<int> names(static_cast<std::size_t>(count));
    std::iota(names.begin(), names.end(), 1);
    std::shuffle(names.begin(), names.end(), random);
    std::vector<FrontPoint> front;
    for (std::size_t i = 0; i < times.size(); ++i) {
        front.push_back({times[i], motors[i], Strategy::Metres(names[i], names[i], names[i] * 2),
                         0.0, motors[i] / 1000.0});
    }
    return front;
}

} // namespace korlan::test
