#include "coastfloor.h"

#include "lapstep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

namespace korlan {

namespace {

constexpr double InverseSpacing = 1.0 / CoastFloor::Spacing;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Margins far above the rounding of a step's doubles (distances up to 32767 m, speeds up to
// HighestSpeed) and far below anything a search would notice.
constexpr double DistanceSlack = 1e-9;
constexpr double SpeedSlack = 1e-9;
// The speed bands a node's proof splits its speeds into end at this width: a band that still
// cannot be proven there lowers the node to the band's lower edge.
constexpr double NarrowestBand = 1e-4;
// Rounds of lowering a node before it gives up its claim altogether.
constexpr int MaxRounds = 24;
// How far a node's first try reaches above its neighbours', m/s.
constexpr double TryMargin = 0.02;

// A speed band [low, high] of departures, in a proof of one cell.
struct Band {
    double low = 0.0;
    double high = 0.0;
};

// Least of a row of values over index ranges, filled from the last index back.
class RangeMinimum {
public:
    RangeMinimum(int size, int longestRange) : size_(size) {
        while ((1 << levels_) < longestRange) {
            ++levels_;
        }
        ++levels_;
        table_.assign(static_cast<std::size_t>(levels_) * static_cast<std::size_t>(size), 0.0F);
    }

    // Sets value k; every value after k is set already.
    void Set(int k, double value) {
        At(0, k) = Below(value);
        for (int level = 1; level < levels_; ++level) {
            const int other = k + (1 << (level - 1));
            At(level, k) =
                other < size_ ? std::min(At(level - 1, k), At(level - 1, other)) : At(level - 1, k);
        }
    }

    // At most the least of values first .. last, all set, last - first < longestRange.
    [[nodiscard]] double Least(int first, int last) const {
        if (last < first) { // an empty range: no value to be below
            return std::numeric_limits<double>::infinity();
        }
        const auto length = static_cast<unsigned>(last - first + 1);
        const int level = std::bit_width(length) - 1;
        return std::min(At(level, first), At(level, last - (1 << level) + 1));
    }

private:
    // A float no greater than the value: the table only ever understates.
    static float Below(double value) {
        auto stored = static_cast<float>(value);
        if (static_cast<double>(stored) > value) {
            stored = std::nextafter(stored, -std::numeric_limits<float>::infinity());
        }
        return stored;
    }
    float& At(int level, int k) {
        return table_[static_cast<std::size_t>(level) * static_cast<std::size_t>(size_) +
                      static_cast<std::size_t>(k)];
    }
    [[nodiscard]] float At(int level, int k) const {
        return table_[static_cast<std::size_t>(level) * static_cast<std::size_t>(size_) +
                      static_cast<std::size_t>(k)];
    }

    int size_ = 0;
    int levels_ = 0;
    std::vector<float> table_;
};

// The claim at share t of a cell from node value a to node value b: straight down where b is
// lower; flat at a where b is higher, since a node is proven for the speeds under its own value
// and a rising line would claim faster cars of the cell that no proof has looked at.
double CellClaim(double a, double b, double t) {
    return b < a ? a + t * (b - a) : a;
}

} // namespace

// Proves the floor node by node from the lap limit back to the start line. The claim for cell
// j = [x0, x1): every car at x in the cell whose speed is below the cell's claim (CellClaim from
// node j to node j + 1) fails. A band of such speeds [v1, v2] is proven when, for every departure
// of the band, the coasting step's new speed (at most the most a band's speed can keep, plus the
// steepest descent of the landing stretch) is below the floor of every place it can land at, or
// makes it fail at once. Landing places lie ahead, except for slow cars landing in their own cell:
// those are held to node j's value as it is being proven.
class FloorBuilder {
public:
    FloorBuilder(const TrackProfile& track, const StepModel& model, int lapLimit,
                 double minSpeedKmh)
        : track_(track), model_(model), lapLimit_(lapLimit),
          // Below it a reached minimum speed surely fails the rule: speed * 3.6 < minSpeedKmh.
          lowest_(minSpeedKmh > 0.0 ? minSpeedKmh / 3.6 * (1.0 - 1e-12) : 0.0),
          peak_(model.airDrag * model.inverseMass > 0.0 ? 0.5 / (model.airDrag * model.inverseMass)
                                                        : Infinity),
          highest_(std::min(CoastFloor::HighestSpeed, 0.5 * peak_)) {}

    CoastFloor Build() {
        CoastFloor floor;
        floor.lapLimit_ = lapLimit_;
        if (lapLimit_ <= 0 || !track_.usable() || !Sane()) {
            return floor;
        }
        const int cells = static_cast<int>(std::ceil(lapLimit_ * InverseSpacing));
        cells_ = cells;
        nodes_.assign(static_cast<std::size_t>(cells) + 1, lowest_);
        const auto longest =
            static_cast<int>((highest_ + 3.0 * CoastFloor::Spacing) * InverseSpacing) + 2;
        RangeMinimum least(cells + 1, longest);
        least_ = &least;
        for (int j = cells - 1; j >= 0; --j) {
            const double value = ProveNode(j, cells);
            Node(j) = value;
            if (j == cells - 1) {
                Node(cells) = value; // the last cell is flat: nothing departs beyond the limit
                least.Set(cells, value);
            }
            least.Set(j, value);
        }
        floor.nodes_ = std::move(nodes_);
        return floor;
    }

private:
    [[nodiscard]] bool Sane() const {
        return std::isfinite(model_.rollingResistance) && std::isfinite(model_.airDrag) &&
               model_.airDrag >= 0.0 && std::isfinite(model_.slopeWeight) &&
               std::isfinite(model_.inverseMass) && model_.inverseMass > 0.0;
    }

    double& Node(int k) { return nodes_[static_cast<std::size_t>(k)]; }
    [[nodiscard]] double Node(int k) const { return nodes_[static_cast<std::size_t>(k)]; }

    // The most a coasting step keeps of any speed in [v1, v2] on a level road.
    [[nodiscard]] double KeptAtMost(double v1, double v2) const {
        return StepSpeed(std::clamp(peak_, v1, v2), false, model_, 0.0);
    }

    // The claim at y for the cell being proven (j, its node held at `value`), y short of the
    // lap limit.
    [[nodiscard]] double ClaimAt(int j, double value, double y) const {
        const double s = y * InverseSpacing;
        const auto k = static_cast<int>(s);
        const double t = s - k;
        // The last cell is flat: its far node, beyond the lap limit, follows node j.
        const bool held = k + 1 == j || (j == cells_ - 1 && k + 1 == cells_);
        const double a = k == j ? value : Node(k);
        const double b = held ? value : Node(k + 1);
        return CellClaim(a, b, t);
    }

    [[nodiscard]] double LeastClaim(int j, double value, double y1, double y2) const {
        double least = std::min(ClaimAt(j, value, y1), ClaimAt(j, value, y2));
        int first = static_cast<int>(y1 * InverseSpacing) + 1;
        const auto last = static_cast<int>(y2 * InverseSpacing);
        if (first == j) {
            least = std::min(least, value);
            ++first;
        }
        if (first <= last) {
            least = std::min(least, least_->Least(first, last));
        }
        return least;
    }

    // Whether every car of the cell j with a speed in `band`, under the claim that node j is
    // `value` (and node j + 1 is `next`), fails.
    [[nodiscard]] bool Proves(int j, double value, double next, Band band) const {
        const double x0 = j * CoastFloor::Spacing;
        const double x1 = std::min(x0 + CoastFloor::Spacing, static_cast<double>(lapLimit_));
        if (band.low >= value) {
            return true; // no car of the cell is that fast under the claim
        }
        // Only the part of the cell where the claim is above band.low departs in the band.
        const double xa = x0;
        double xb = x1;
        if (value > next && band.low >= next) {
            xb = std::min(x1, x0 + CoastFloor::Spacing * (value - band.low) / (value - next) +
                                  DistanceSlack);
        }
        const double y1 = xa + band.low - DistanceSlack;
        const double y2 = xb + band.high + DistanceSlack;
        const double slope = track_.LeastSlope(xa, xb, y1, y2);
        const double kept = KeptAtMost(band.low, band.high) -
                            model_.slopeWeight * slope * model_.inverseMass +
                            SpeedSlack * (1.0 + band.high);
        if (kept <= 0.0 || kept < lowest_) {
            return true; // stalls, or breaks the reached minimum speed, on this very step
        }
        if (y2 >= lapLimit_) {
            return false; // it may finish on this step
        }
        return kept < LeastClaim(j, value, y1, y2);
    }

    // The highest value node j can be proven at.
    double ProveNode(int j, int cells) {
        const bool last = j == cells - 1;
        double value = Node(j + 1);
        for (int i = 2; i <= 4 && j + i <= cells; ++i) {
            value = std::max(value, Node(j + i));
        }
        if (j + 2 <= cells) {
            value += 2.0 * std::abs(Node(j + 1) - Node(j + 2));
        }
        value = std::clamp(value + TryMargin, lowest_, highest_);
        for (int round = 0; round < MaxRounds; ++round) {
            const double next = last ? value : Node(j + 1);
            const double failsAt = FirstUnproven(j, value, next);
            if (failsAt >= value) {
                return value;
            }
            value = failsAt;
            if (value <= lowest_) {
                return lowest_;
            }
        }
        return lowest_;
    }

    // The lower edge of the lowest band under `value` that cannot be proven, or `value`.
    [[nodiscard]] double FirstUnproven(int j, double value, double next) const {
        // Bands never straddle the next node: above it only the near part of the cell departs.
        std::array<Band, 64> pending{};
        std::size_t count = 0;
        if (value > next && next > lowest_) {
            pending[count++] = {next, value};
            pending[count++] = {lowest_, next};
        } else {
            pending[count++] = {lowest_, value};
        }
        double failsAt = value;
        while (count > 0) {
            const Band band = pending[--count];
            if (band.low >= failsAt || Proves(j, value, next, band)) {
                continue;
            }
            if (band.high - band.low < NarrowestBand || count + 2 > pending.size()) {
                failsAt = std::min(failsAt, band.low);
                continue;
            }
            const double middle = 0.5 * (band.low + band.high);
            pending[count++] = {middle, band.high};
            pending[count++] = {band.low, middle};
        }
        return failsAt;
    }

    const TrackProfile& track_;
    const StepModel& model_;
    int lapLimit_;
    double lowest_;  // the claim every node makes at least
    double peak_;    // the speed a coasting step keeps most of; above it keeps less
    double highest_; // the claim no node exceeds
    int cells_ = 0;
    std::vector<double> nodes_;
    RangeMinimum* least_ = nullptr; // over the nodes already proven
};

CoastFloor CoastFloor::Build(const TrackProfile& track, const StepModel& model, int lapLimit,
                             double minSpeedKmh) {
    return FloorBuilder(track, model, lapLimit, minSpeedKmh).Build();
}

double CoastFloor::At(double d) const {
    if (nodes_.empty() || !(d < lapLimit_)) {
        return -Infinity;
    }
    const double s = d * InverseSpacing;
    const auto k = static_cast<int>(s);
    const double t = s - k;
    const double a = nodes_[static_cast<std::size_t>(k)];
    const double b = nodes_[static_cast<std::size_t>(k) + 1];
    return CellClaim(a, b, t);
}

bool CoastFloor::Fails(double d, double speed) const {
    const double floor = At(d);
    return speed < floor - SpeedSlack * (1.0 + std::abs(floor));
}

double CoastFloor::LeastInCell(int k) const {
    if (nodes_.empty()) {
        return -Infinity;
    }
    // The lap limit may cut the last cell: the floor there is flat.
    return std::min(nodes_[static_cast<std::size_t>(k)], nodes_[static_cast<std::size_t>(k) + 1]);
}

} // namespace korlan
