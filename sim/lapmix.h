#pragma once

#include "tradeoff.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korlan {

// Laps driven with one point of a front, `count` times.
struct LapGroup {
    int count = 0;
    FrontPoint point;
    friend bool operator==(const LapGroup&, const LapGroup&) = default;
};

// A choice of laps from a front, each lap at any of its points.
struct LapMix {
    std::int64_t motorDistance = 0; // the laps' motor distances added up
    std::int64_t time = 0;          // the laps' times added up
    std::vector<LapGroup> groups;   // by lap time ascending, every count above 0
    friend bool operator==(const LapMix&, const LapMix&) = default;
};

// The order of equally good mixes once motor distance, time and the number of groups tie: the
// laps' strategies (or pulse plans) listed smallest first as TiesBefore orders them, compared as
// lists (so more laps of a smaller strategy come first). True when `a` goes before `b`.
bool SmallerStrategies(const std::vector<LapGroup>& a, const std::vector<LapGroup>& b);

// Picks laps from one front for a whole race. The best mix of N laps within a time budget has the
// least motor distance, then the least time, then the fewest groups, then the smaller strategies.
//
// Exact: the front's lower convex hull gives, for the budget, a line (through two neighbouring
// hull points A and B) that no point lies below. Measured from that line, every point has a
// reduced cost r >= 0, and a mix's motor distance is the line's bound plus the laps' reduced
// costs plus the unused seconds times the line's slope. So a mix at least as good as a known one
// keeps the sum of its laps' reduced costs within the known mix's gap to the bound: the search
// tries every mix of the other points within that gap (a dynamic programme over laps and time,
// keeping per laps and time the best by motor distance, groups and strategies), and fills the
// remaining laps with A and B, whose best split is a formula. It tries narrow gaps first: the
// first that holds a mix holds the best.
class LapMixer {
public:
    // Any points; only those of the front they make are ever chosen (a dominated point never
    // helps a race).
    explicit LapMixer(std::vector<FrontPoint> points);

    // The best mix of `laps` laps whose times add up to at most `timeBudget` seconds and whose
    // motor distances add up to at most `mostMotorDistance`; none when no mix fits.
    [[nodiscard]] std::optional<LapMix> Best(int laps, std::int64_t timeBudget,
                                             std::int64_t mostMotorDistance) const;

    // The motor distance of a mix that fits the budget, quickly (A and B only): an upper bound
    // on the best one; none when no mix fits.
    [[nodiscard]] std::optional<std::int64_t> Bound(int laps, std::int64_t timeBudget) const;

    [[nodiscard]] const std::vector<FrontPoint>& front() const { return front_; }

private:
    struct Segment; // the hull's supporting line for a budget
    [[nodiscard]] std::optional<Segment> SegmentFor(int laps, std::int64_t timeBudget) const;
    // The best mix whose motor distance, times the segment's length, is within `gap` of
    // `lineBound`.
    [[nodiscard]] std::optional<LapMix> Within(int laps, std::int64_t timeBudget,
                                               const Segment& segment, std::int64_t lineBound,
                                               std::int64_t gap) const;

    std::vector<FrontPoint> front_; // by lap time ascending, motor distance strictly descending
    std::vector<std::size_t> hull_; // indices into front_ of the lower convex hull's corners
};

} // namespace korlan
