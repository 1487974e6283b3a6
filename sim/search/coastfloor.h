#pragma once

#include "car.h"
#include "trackprofile.h"

#include <vector>

namespace korlan {

// Speeds below which a car that coasts from a place on to the lap limit surely fails, so that a
// search may drop such a coast without running it. Between its nodes the floor is a straight
// line where it falls and flat at the first node where the next is higher, and each node is
// proven when the floor is built: every car below the floor that takes a
// coasting step either fails on that step or lands below the floor again (or at most as fast
// as one that does), so it never reaches the lap limit under the rules it must keep.
class CoastFloor {
public:
    static constexpr double Spacing = 0.25; // metres between nodes; a power of 2, so d / Spacing
                                            // is exact
    // No claim above this speed: a floor that reaches it says every slower coast fails.
    static constexpr double HighestSpeed = 1000.0;

    CoastFloor() = default;

    // minSpeedKmh 0: the floor below which a coasting car stalls short of the lap limit. Above
    // 0: the floor below which a car that has reached that speed stalls or drops below it again
    // before the lap limit (the minimum speed rule).
    static CoastFloor Build(const TrackProfile& track, const StepModel& model, int lapLimit,
                            double minSpeedKmh);

    // A car at distance d that coasts on with a speed below this surely fails; -infinity where
    // nothing is known (at or beyond the lap limit, or for an unusable track).
    [[nodiscard]] double At(double d) const;

    [[nodiscard]] bool Fails(double d, double speed) const;

    // The least of the floor over cell k, [k Spacing, (k + 1) Spacing), 0 <= k < cells().
    [[nodiscard]] double LeastInCell(int k) const;

    [[nodiscard]] int cells() const { return static_cast<int>(nodes_.size()) - 1; }

private:
    friend class FloorBuilder;

    std::vector<double> nodes_; // At(k Spacing) for k = 0 .. cells(); empty: no claim
    double lapLimit_ = 0.0;
};

} // namespace korlan
