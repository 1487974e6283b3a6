#include "lapmix.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace korlan {

namespace {

struct ByStrategy {
    const FrontPoint* point = nullptr;
    int count = 0;
};

std::vector<ByStrategy> SortedByStrategy(const std::vector<LapGroup>& groups) {
    std::vector<ByStrategy> sorted;
    sorted.reserve(groups.size());
    for (const LapGroup& group : groups) {
        sorted.push_back({&group.point, group.count});
    }
    std::sort(sorted.begin(), sorted.end(), [](const ByStrategy& a, const ByStrategy& b) {
        return TiesBefore(*a.point, *b.point);
    });
    return sorted;
}

// (b - o) x (p - o) in the plane (lap time, motor distance): above 0 when p turns left.
std::int64_t Cross(const FrontPoint& o, const FrontPoint& b, const FrontPoint& p) {
    return std::int64_t{b.lapTime - o.lapTime} * (p.motorDistance - o.motorDistance) -
           std::int64_t{b.motorDistance - o.motorDistance} * (p.lapTime - o.lapTime);
}

// A mix in the making: the laps of the points the programme has gone through so far.
struct State {
    int laps = 0;
    std::int64_t time = 0;
    std::int64_t reduced = 0; // the laps' reduced costs, times the segment's length in seconds
    std::int64_t motor = 0;
    int groups = 0;
    int rank = 0;    // among the layer's states by SmallerStrategies of their laps, 0 first
    int parent = -1; // in the layer before
    int copies = 0;  // laps of this layer's point
};

} // namespace

bool SmallerStrategies(const std::vector<LapGroup>& a, const std::vector<LapGroup>& b) {
    const std::vector<ByStrategy> left = SortedByStrategy(a);
    const std::vector<ByStrategy> right = SortedByStrategy(b);
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        if (TiesBefore(*left[i].point, *right[i].point)) {
            return true;
        }
        if (TiesBefore(*right[i].point, *left[i].point)) {
            return false;
        }
        if (left[i].count != right[i].count) {
            return left[i].count > right[i].count;
        }
    }
    return left.size() < right.size();
}

// The hull's edge from A to B with A's time <= budget / laps < B's time, as integers: the line
// is motor = dA - slope * (time - sA) with slope = drop / length.
struct LapMixer::Segment {
    std::size_t a = 0;
    std::size_t b = 0;
    std::int64_t length = 0; // sB - sA, seconds
    std::int64_t drop = 0;   // dA - dB, metres
    // The reduced cost of a lap at `p` times `length`: how far above the line it lies.
    [[nodiscard]] std::int64_t Reduced(const FrontPoint& p, const FrontPoint& pointA) const {
        return length * (p.motorDistance - pointA.motorDistance) +
               drop * (p.lapTime - pointA.lapTime);
    }
};

LapMixer::LapMixer(std::vector<FrontPoint> points) {
    std::sort(points.begin(), points.end(), [](const FrontPoint& a, const FrontPoint& b) {
        if (std::tie(a.lapTime, a.motorDistance) != std::tie(b.lapTime, b.motorDistance)) {
            return std::tie(a.lapTime, a.motorDistance) < std::tie(b.lapTime, b.motorDistance);
        }
        return TiesBefore(a, b);
    });
    for (const FrontPoint& point : points) {
        if (front_.empty() || point.motorDistance < front_.back().motorDistance) {
            front_.push_back(point);
        }
    }
    for (std::size_t i = 0; i < front_.size(); ++i) {
        while (hull_.size() >= 2 &&
               Cross(front_[hull_[hull_.size() - 2]], front_[hull_.back()], front_[i]) <= 0) {
            hull_.pop_back();
        }
        hull_.push_back(i);
    }
}

std::optional<LapMixer::Segment> LapMixer::SegmentFor(int laps, std::int64_t timeBudget) const {
    if (laps <= 0 || front_.empty() || timeBudget < laps * std::int64_t{front_.front().lapTime} ||
        timeBudget >= laps * std::int64_t{front_.back().lapTime}) {
        return std::nullopt;
    }
    // The last corner whose laps all fit; the budget stops short of the slowest corner.
    const auto after = std::upper_bound(
        hull_.begin(), hull_.end(), timeBudget, [&](std::int64_t budget, std::size_t corner) {
            return budget < laps * std::int64_t{front_[corner].lapTime};
        });
    Segment segment;
    segment.a = *(after - 1);
    segment.b = *after;
    segment.length = front_[segment.b].lapTime - front_[segment.a].lapTime;
    segment.drop = front_[segment.a].motorDistance - front_[segment.b].motorDistance;
    return segment;
}

std::optional<std::int64_t> LapMixer::Bound(int laps, std::int64_t timeBudget) const {
    if (laps == 0) {
        return timeBudget >= 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    if (laps < 0 || front_.empty() || timeBudget < laps * std::int64_t{front_.front().lapTime}) {
        return std::nullopt;
    }
    const std::optional<Segment> segment = SegmentFor(laps, timeBudget);
    if (!segment) {
        return laps * std::int64_t{front_.back().motorDistance};
    }
    const FrontPoint& a = front_[segment->a];
    const std::int64_t slower = (timeBudget - laps * std::int64_t{a.lapTime}) / segment->length;
    return laps * std::int64_t{a.motorDistance} - slower * segment->drop;
}

std::optional<LapMix> LapMixer::Best(int laps, std::int64_t timeBudget,
                                     std::int64_t mostMotorDistance) const {
    const std::optional<std::int64_t> bound = Bound(laps, timeBudget);
    if (!bound || mostMotorDistance < 0) {
        return std::nullopt;
    }
    if (laps == 0) {
        return LapMix{};
    }
    const std::optional<Segment> segment = SegmentFor(laps, timeBudget);
    if (!segment) { // every lap fits at the least motor distance
        if (*bound > mostMotorDistance) {
            return std::nullopt;
        }
        return LapMix{*bound, laps * std::int64_t{front_.back().lapTime}, {{laps, front_.back()}}};
    }
    mostMotorDistance = std::min(mostMotorDistance, *bound);
    const FrontPoint& a = front_[segment->a];
    // length * (motor distance) = reduced costs + drop * unused seconds + lineBound, the last
    // being the line's bound for the budget: a mix within mostMotorDistance keeps the first two
    // within `gap`.
    const std::int64_t lineBound =
        laps * (segment->length * a.motorDistance + segment->drop * a.lapTime) -
        segment->drop * timeBudget;
    const std::int64_t gap = segment->length * mostMotorDistance - lineBound;
    if (gap < 0) {
        return std::nullopt;
    }
    // The best mix is usually close to the line, and a narrow search is far quicker: the first
    // of these widths that holds any mix holds the best one, as every mix outside it has more
    // motor distance.
    std::int64_t tried = -1;
    for (const int shift : {6, 3, 0}) {
        const std::int64_t width = gap >> shift;
        if (width == tried) {
            continue;
        }
        tried = width;
        if (std::optional<LapMix> best = Within(laps, timeBudget, *segment, lineBound, width)) {
            return best;
        }
    }
    return std::nullopt;
}

std::optional<LapMix> LapMixer::Within(int laps, std::int64_t timeBudget, const Segment& segment,
                                       std::int64_t lineBound, std::int64_t gap) const {
    const FrontPoint& a = front_[segment.a];
    const FrontPoint& b = front_[segment.b];
    const std::int64_t length = segment.length;

    // The other points that can take part, smallest strategy first (the order of ties). A lone
    // point on the edge between A and B joins at the end (below); several go through the
    // programme like the rest.
    std::vector<std::size_t> others;
    std::vector<std::size_t> onEdge;
    for (std::size_t i = 0; i < front_.size(); ++i) {
        if (i == segment.a || i == segment.b) {
            continue;
        }
        const std::int64_t reduced = segment.Reduced(front_[i], a);
        (reduced == 0 ? onEdge : others).push_back(i);
        if (reduced > gap) {
            others.pop_back();
        }
    }
    const std::optional<std::size_t> edge =
        onEdge.size() == 1 ? std::optional<std::size_t>(onEdge.front()) : std::nullopt;
    if (!edge) {
        others.insert(others.end(), onEdge.begin(), onEdge.end());
    }
    std::sort(others.begin(), others.end(),
              [this](std::size_t x, std::size_t y) { return TiesBefore(front_[x], front_[y]); });

    const std::int64_t fastest = front_.front().lapTime;
    std::vector<std::vector<State>> layers{{State{}}};
    layers.reserve(others.size() + 1);
    for (const std::size_t index : others) {
        const FrontPoint& point = front_[index];
        const std::int64_t reduced = segment.Reduced(point, a);
        const std::vector<State>& before = layers.back();
        std::vector<State> after;
        std::unordered_map<std::int64_t, std::size_t> at; // (laps, time) -> index in `after`
        const auto better = [&before](const State& x, const State& y) {
            return std::tuple(x.motor, x.groups, before[x.parent].rank, -x.copies) <
                   std::tuple(y.motor, y.groups, before[y.parent].rank, -y.copies);
        };
        for (std::size_t p = 0; p < before.size(); ++p) {
            const State& from = before[p];
            for (int copies = 0; from.laps + copies <= laps; ++copies) {
                State next{from.laps + copies,
                           from.time + copies * std::int64_t{point.lapTime},
                           from.reduced + copies * reduced,
                           from.motor + copies * std::int64_t{point.motorDistance},
                           from.groups + (copies > 0 ? 1 : 0),
                           0,
                           static_cast<int>(p),
                           copies};
                // Each further copy only adds reduced cost and time over the fastest lap.
                if (next.reduced > gap || next.time + (laps - next.laps) * fastest > timeBudget) {
                    break;
                }
                const std::int64_t key = (std::int64_t{next.laps} << 40) + next.time;
                const auto [known, added] = at.try_emplace(key, after.size());
                if (added) {
                    after.push_back(next);
                } else if (better(next, after[known->second])) {
                    after[known->second] = next;
                }
            }
        }
        std::vector<std::size_t> order(after.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return std::pair(before[after[x].parent].rank, -after[x].copies) <
                   std::pair(before[after[y].parent].rank, -after[y].copies);
        });
        for (std::size_t r = 0; r < order.size(); ++r) {
            after[order[r]].rank = static_cast<int>(r);
        }
        layers.push_back(std::move(after));
    }

    struct Ends {
        int edge = 0;
        int a = 0;
        int b = 0;
    };
    const auto groupsOf = [&](std::size_t state, const Ends& ends) {
        std::vector<std::pair<std::size_t, int>> counts;
        for (std::size_t layer = layers.size() - 1; layer > 0; --layer) {
            const State& s = layers[layer][state];
            if (s.copies > 0) {
                counts.emplace_back(others[layer - 1], s.copies);
            }
            state = static_cast<std::size_t>(s.parent);
        }
        for (const auto& [index, count] :
             {std::pair(segment.a, ends.a), std::pair(segment.b, ends.b),
              std::pair(edge.value_or(0), ends.edge)}) {
            if (count > 0) {
                counts.emplace_back(index, count);
            }
        }
        std::sort(counts.begin(), counts.end());
        std::vector<LapGroup> groups;
        groups.reserve(counts.size());
        for (const auto& [index, count] : counts) {
            groups.push_back({count, front_[index]});
        }
        return groups;
    };

    std::optional<LapMix> best;
    std::size_t bestGroups = 0;
    const auto consider = [&](std::size_t state, const Ends& ends) {
        const State& s = layers.back()[state];
        const FrontPoint& c = front_[edge.value_or(0)];
        LapMix mix;
        mix.motorDistance = s.motor + ends.a * std::int64_t{a.motorDistance} +
                            ends.b * std::int64_t{b.motorDistance} +
                            ends.edge * std::int64_t{c.motorDistance};
        mix.time = s.time + ends.a * std::int64_t{a.lapTime} + ends.b * std::int64_t{b.lapTime} +
                   ends.edge * std::int64_t{c.lapTime};
        const std::size_t groups = static_cast<std::size_t>(s.groups) + (ends.a > 0 ? 1 : 0) +
                                   (ends.b > 0 ? 1 : 0) + (ends.edge > 0 ? 1 : 0);
        if (length * mix.motorDistance - lineBound > gap) {
            return;
        }
        const auto rank = std::tuple(mix.motorDistance, mix.time, groups);
        if (best && rank > std::tuple(best->motorDistance, best->time, bestGroups)) {
            return;
        }
        mix.groups = groupsOf(state, ends);
        if (!best || rank < std::tuple(best->motorDistance, best->time, bestGroups) ||
            SmallerStrategies(mix.groups, best->groups)) {
            best = std::move(mix);
            bestGroups = groups;
        }
    };

    // The lone edge point at `offset` seconds past A: `period` laps of it take as long and use
    // as much engine as periodA laps at A and periodB at B. So it needs trying fewer than
    // `period` times before A and B fill the rest; the equal mixes that trade A and B laps for
    // more of it differ only in groups and strategies. No trade or all of them wins: the trades
    // in between all have the same groups, no fewer than either end's, and among equal groups
    // the order of strategies moves one way with the number of trades.
    const std::int64_t offset = edge ? front_[*edge].lapTime - a.lapTime : 0;
    const std::int64_t common = edge ? std::gcd(offset, length) : length;
    const int period = static_cast<int>(length / common);
    const int periodB = static_cast<int>(offset / common);
    const int periodA = period - periodB;
    for (std::size_t i = 0; i < layers.back().size(); ++i) {
        const State& s = layers.back()[i];
        for (int copies = 0; copies < period && s.laps + copies <= laps; ++copies) {
            // The remaining laps at A and B: as many at B (the slower, lower one) as fit.
            const int remaining = laps - s.laps - copies;
            const std::int64_t spare = timeBudget - s.time - copies * (a.lapTime + offset) -
                                       remaining * std::int64_t{a.lapTime};
            if (spare < 0) {
                break;
            }
            const int lapsB = static_cast<int>(std::min<std::int64_t>(remaining, spare / length));
            const int lapsA = remaining - lapsB;
            if (!edge) {
                consider(i, {0, lapsA, lapsB});
                continue;
            }
            const int trades = std::min(lapsA / periodA, lapsB / periodB);
            consider(i, {copies, lapsA, lapsB});
            if (trades > 0) {
                consider(i, {copies + trades * period, lapsA - trades * periodA,
                             lapsB - trades * periodB});
            }
        }
    }
    return best;
}

} // namespace korlan
