#pragma once

// The race the competition runs, and the limits every tool starts from: six laps at an average
// of at least 25 km/h, and a sensible speed once reached, so that no answer coasts almost to a
// stop.
namespace korlan {

inline constexpr int RaceLaps = 6;
inline constexpr double RaceMinAverageKmh = 25.0;
inline constexpr double MinSpeedOnceReachedKmh = 15.0;

} // namespace korlan
