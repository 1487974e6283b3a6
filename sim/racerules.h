#pragma once

// The race the competition runs, and the limits every tool starts from: six laps at an average
// of at least 25 km/h, and a sensible speed once reached, so that no answer coasts almost to a
// stop.
namespace korlan {

inline constexpr int RaceLaps = 6;
inline constexpr double RaceMinAverageKmh = 25.0;
inline constexpr double MinSpeedOnceReachedKmh = 15.0;

// The race a plan is made for: its laps and the speeds the searches keep to.
struct RaceSettings {
    int laps = RaceLaps;
    double minAverageKmh = RaceMinAverageKmh;
    double minSpeedKmh = MinSpeedOnceReachedKmh;

    friend bool operator==(const RaceSettings&, const RaceSettings&) = default;
};

} // namespace korlan
