#include "pulsebound.h"

#include "boxstep.h"
#include "parallelloop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korlan {

namespace {

// A box's ends are stepped with the lap step's own doubles; a car inside it may round a few
// ulps past them, far below these margins.
constexpr double DistanceSlack = 1e-6; // m
constexpr double AverageSlack = 1e-9;  // relative

// The boxes one stretch follows at once; beyond it neighbours are merged.
constexpr std::size_t MostTracked = 256;

// Boxes of one stretch whose speeds differ by no more than this are followed as one.
constexpr double CloseSpeeds = 0.003; // m/s

// Chunks of each step's nodes per thread, so that no thread waits long for the others.
constexpr std::size_t ChunksPerThread = 8;

// Nodes expanded between looks at the stop.
constexpr std::size_t StopCheckNodes = 64;

// Boxes held at once, about 64 bytes each: beyond it the search gives no bound.
constexpr std::size_t MostBoxes = 4'000'000;

// A place where a stretch of the engine stops (the car coasts from here) or starts.
enum class Phase : std::uint8_t { Coast = 0, Pulse = 1 };

struct Node {
    Box box;
    std::int64_t cost = 0; // the motor distance of the stretches already stopped, at the least
};

// The box that holds the cars of both.
void Merge(Box& box, const Box& other) {
    box.dLo = std::min(box.dLo, other.dLo);
    box.dHi = std::max(box.dHi, other.dHi);
    box.vLo = std::min(box.vLo, other.vLo);
    box.vHi = std::max(box.vHi, other.vHi);
    box.pLo = std::min(box.pLo, other.pLo);
    box.pHi = std::max(box.pHi, other.pHi);
    box.surelyReached = box.surelyReached && other.surelyReached;
    box.maybeReached = box.maybeReached || other.maybeReached;
}

// The node that holds the cars of both, at the lesser cost.
void Merge(Node& node, const Node& other) {
    Merge(node.box, other.box);
    node.cost = std::min(node.cost, other.cost);
}

// A box followed through a stretch, with the distance its stretch of the engine has covered
// so far at the least.
struct Tracked {
    Box box;
    double span = 0.0;
};

// The tracked box that holds the cars of both, at the lesser span.
void Merge(Tracked& tracked, const Tracked& other) {
    Merge(tracked.box, other.box);
    tracked.span = std::min(tracked.span, other.span);
}

// Orders tracked boxes by where their cars start.
bool NearerStart(const Tracked& a, const Tracked& b) {
    return a.box.dLo < b.box.dLo;
}

// What becomes of a box's cars after a step.
struct Judged {
    bool mayFinish = false; // some car may finish a lap that counts
    bool ends = false;      // no car goes on
};

// What every expander of the search reads: the car's step, the rules and the limits of a lap.
class BoundSetup {
public:
    BoundSetup(const LapStepper& stepper, const PlanRules& rules, int mostPulses, BoundCells cells)
        : stepper_(stepper), step_(stepper), rules_(rules), mostPulses_(mostPulses), cells_(cells),
          lapLimit_(stepper.lapLimit()), minSpeed_(stepper.conditions().minSpeedKmh),
          minAverage_(stepper.conditions().minAverageKmh), startSpeed_(stepper.startSpeed()) {
        PrepareLatest();
    }

    [[nodiscard]] const LapStepper& stepper() const { return stepper_; }
    [[nodiscard]] const BoxStep& step() const { return step_; }
    [[nodiscard]] const PlanRules& rules() const { return rules_; }
    [[nodiscard]] int mostPulses() const { return mostPulses_; }
    [[nodiscard]] double lapLimit() const { return lapLimit_; }
    [[nodiscard]] double fastest() const { return fastest_; }
    [[nodiscard]] int latest() const { return latest_; }

    // The stepper's judgement for every car in the box at step n; the box keeps the cars that
    // go on.
    Judged Judge(Box& box, int n) const {
        Judged judged;
        if (minSpeed_ > 0.0) {
            if (box.surelyReached && box.vHi * 3.6 < minSpeed_) {
                judged.ends = true;
                return judged;
            }
            box.maybeReached = box.maybeReached || box.vHi * 3.6 >= minSpeed_;
            if (box.surelyReached) { // the cars that go on keep the minimum speed
                box.vLo = std::max(box.vLo, minSpeed_ / 3.6 * (1.0 - AverageSlack));
            }
            box.surelyReached = box.surelyReached || box.vLo * 3.6 >= minSpeed_;
        }
        // The average after n steps is that of the speeds of steps 2 to n, which sum to the
        // distance, less the start speed, plus the newest speed.
        const double average = (box.dHi - startSpeed_ + box.vHi) / n * (1.0 + AverageSlack);
        judged.mayFinish = box.dHi >= lapLimit_ && box.vHi > 0.0 && average * 3.6 >= minAverage_ &&
                           (minSpeed_ <= 0.0 || box.maybeReached);
        judged.ends = box.dLo >= lapLimit_ || !(box.vHi > 0.0) || n >= StepCount;
        box.vLo = std::max(box.vLo, std::numeric_limits<double>::min());
        return judged;
    }

    [[nodiscard]] bool TooLate(const Box& box, int n) const {
        const double toGo = std::max(0.0, lapLimit_ - box.dHi);
        return n + toGo / fastest_ > latest_ + 1;
    }

    // The cell of a box: its step's nodes of one cell, phase and number of pulses are merged.
    [[nodiscard]] std::uint64_t Key(const Box& box, Phase phase, int pulses) const {
        const double d = 0.5 * (box.dLo + box.dHi) / cells_.metres;
        const double v = 0.5 * (box.vLo + box.vHi) / cells_.speed;
        const auto dCell = static_cast<std::uint64_t>(std::clamp(d, 0.0, 1e9));
        const auto vCell = static_cast<std::uint64_t>(std::clamp(v, 0.0, 1e6));
        return (dCell << 25U) | (vCell << 5U) | (static_cast<std::uint64_t>(pulses) << 1U) |
               static_cast<std::uint64_t>(phase);
    }

private:
    // The minimum average leaves a last step by which a lap must finish: no car is ever faster
    // than fastest_, so a lap of N steps averages at most (lap limit + 2 fastest_) / N.
    void PrepareLatest() {
        const StepModel& model = stepper_.model();
        double descent = 0.0;
        for (int p = 1; p <= PointCount; ++p) {
            descent = std::min(descent, stepper_.gradient()(p));
        }
        // Above this speed a step under power slows the car even on the steepest descent.
        const double push = model.slopeWeight * -descent - model.rollingResistance;
        double top = std::max(1.0, startSpeed_);
        while (top < 1e6 && model.enginePower / top + push - model.airDrag * top * top > 0.0) {
            top *= 1.1;
        }
        if (!(top < 1e6)) {
            return; // no speed is known that the cars keep below
        }
        fastest_ = std::max({top, startSpeed_, step_.Speed(startSpeed_, true, descent)});
        if (minAverage_ > 0.0) {
            const double most = (lapLimit_ + 2.0 * fastest_) / (minAverage_ / 3.6) + 1.0;
            latest_ = static_cast<int>(std::min<double>(StepCount, std::ceil(most)));
        }
    }

    const LapStepper& stepper_;
    BoxStep step_;
    PlanRules rules_;
    int mostPulses_;
    BoundCells cells_;
    double lapLimit_;
    double minSpeed_;
    double minAverage_;
    double startSpeed_;
    double fastest_ = std::numeric_limits<double>::infinity();
    int latest_ = StepCount;
};

// A node held for a later step.
struct Slot {
    int n = 0;
    std::uint64_t key = 0;
    friend bool operator==(const Slot&, const Slot&) = default;
};

struct SlotHash {
    std::size_t operator()(const Slot& slot) const {
        return std::hash<std::uint64_t>{}(slot.key ^ (static_cast<std::uint64_t>(slot.n) << 40U));
    }
};

using Slots = std::unordered_map<Slot, Node, SlotHash>;

// Which thread merges a slot's nodes.
std::size_t ShardOf(const Slot& slot, std::size_t shards) {
    return (slot.key * 0x9E3779B97F4A7C15ULL >> 32U) % shards;
}

// Merges the node into its slot.
void Hold(Slots& slots, const Slot& slot, const Node& node) {
    auto [it, added] = slots.try_emplace(slot, node);
    if (!added) {
        Merge(it->second, node);
    }
}

// Lowers the least motor distance found to `cost` if that is less.
void Lower(std::atomic<std::int64_t>& best, std::int64_t cost) {
    std::int64_t held = best.load(std::memory_order_relaxed);
    while (cost < held && !best.compare_exchange_weak(held, cost, std::memory_order_relaxed)) {
    }
}

// Expands nodes on one thread: the nodes it makes are merged here first, then into the search.
class Expander {
public:
    Expander(const BoundSetup& setup, const std::int64_t& known, std::atomic<std::int64_t>& best,
             std::size_t shards)
        : setup_(setup), known_(known), best_(best), made_(shards) {}

    // False when a car leaves what the bounds here can follow.
    bool Expand(int n, std::uint64_t key, const Node& node) {
        const auto phase = static_cast<Phase>(key & 1U);
        const int pulses = static_cast<int>((key >> 1U) & 15U);
        return phase == Phase::Coast ? Coast(n, pulses, node) : Pulse(n, pulses, node);
    }

    // The nodes made, by shard.
    Slots& made(std::size_t shard) { return made_[shard]; }
    [[nodiscard]] std::uint64_t steps() const { return steps_; }

private:
    // What a node must cost less than to go on: the least found before this step, so that the
    // nodes kept do not hang on the order in which the threads find laps.
    [[nodiscard]] std::int64_t best() const { return known_; }

    // Coasts the node's cars on, offering a stretch of the engine after every step.
    bool Coast(int n, int pulses, const Node& node) {
        std::vector<Tracked>& boxes = followed_;
        boxes.assign(1, {node.box, 0.0});
        for (int m = n; node.cost < best() && !boxes.empty();) {
            if (!StepAll(boxes, false)) {
                return false;
            }
            ++m;
            std::size_t kept = 0;
            for (Tracked& tracked : boxes) {
                Box& box = tracked.box;
                const Judged judged = setup_.Judge(box, m);
                if (judged.mayFinish) {
                    Lower(best_, node.cost);
                }
                if (judged.ends || setup_.TooLate(box, m)) {
                    continue;
                }
                if (pulses < setup_.mostPulses() &&
                    box.vHi * 3.6 >= setup_.rules().engineStartSpeedKmh) {
                    Make(m, Phase::Pulse, pulses, {box, node.cost});
                }
                boxes[kept++] = tracked;
            }
            boxes.resize(kept);
        }
        return true;
    }

    // Runs a stretch of the engine from the node on, stopping it after every step. The stretch
    // costs at least the step in which it starts (the plan rules), and more than the distance
    // between the ends of its first and last steps (`span`, at the least).
    bool Pulse(int n, int pulses, const Node& node) {
        const std::int64_t least = LeastStretch(node.box.vLo);
        std::vector<Tracked>& boxes = followed_;
        boxes.assign(1, {node.box, 0.0});
        for (int m = n; !boxes.empty();) {
            if (!StepAll(boxes, true)) {
                return false;
            }
            ++m;
            std::size_t kept = 0;
            for (Tracked& tracked : boxes) {
                Box& box = tracked.box;
                const std::int64_t cost =
                    node.cost + std::max(least, static_cast<std::int64_t>(
                                                    std::floor(tracked.span - DistanceSlack)) +
                                                    1);
                if (cost >= best()) {
                    continue;
                }
                // Every stretch ends at the lap limit or before, so no lap finishes under power.
                const Judged judged = setup_.Judge(box, m);
                if (judged.ends || box.dLo >= setup_.lapLimit() || setup_.TooLate(box, m)) {
                    continue;
                }
                // The next stretch starts a step later at the soonest: a pause that no step
                // ends in is shorter than its step, which the plan rules forbid.
                Make(m, Phase::Coast, pulses + 1, {box, cost});
                // The stretch goes on: the step it enters adds to its span.
                tracked.span += box.vLo;
                boxes[kept++] = tracked;
            }
            boxes.resize(kept);
        }
        return true;
    }

    void Make(int n, Phase phase, int pulses, const Node& node) {
        if (node.cost < best()) {
            const Slot slot{n, setup_.Key(node.box, phase, pulses)};
            Hold(made_[ShardOf(slot, made_.size())], slot, node);
        }
    }

    // Merges boxes whose speeds differ by next to nothing: their hull gives little away.
    void Coalesce() {
        std::sort(stepped_.begin(), stepped_.end(), NearerStart);
        std::size_t kept = 0;
        for (std::size_t i = 1; i < stepped_.size(); ++i) {
            Tracked& last = stepped_[kept];
            const Tracked& next = stepped_[i];
            if (std::abs(last.box.vLo - next.box.vLo) <= CloseSpeeds &&
                std::abs(last.box.vHi - next.box.vHi) <= CloseSpeeds &&
                next.box.dLo <= last.box.dHi + CloseSpeeds) {
                Merge(last, next);
            } else {
                stepped_[++kept] = next;
            }
        }
        stepped_.resize(kept + 1);
    }

    // Steps every box followed; merges neighbours in distance while they are too many. False
    // when a box's step is unknown or a car outruns the speed the bounds rely on.
    bool StepAll(std::vector<Tracked>& boxes, bool engineOn) {
        stepped_.clear();
        for (const Tracked& tracked : boxes) {
            const std::size_t first = stepped_.size();
            pieces_.clear();
            if (!setup_.step().Step(tracked.box, engineOn, pieces_)) {
                return false;
            }
            for (const Box& piece : pieces_) {
                if (piece.vHi > setup_.fastest()) {
                    return false;
                }
                stepped_.push_back({piece, tracked.span});
            }
            steps_ += stepped_.size() - first;
        }
        if (stepped_.size() > 1) {
            Coalesce();
        }
        if (stepped_.size() > MostTracked) { // neighbours in distance are merged in pairs
            std::sort(stepped_.begin(), stepped_.end(), NearerStart);
        }
        while (stepped_.size() > MostTracked) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < stepped_.size(); i += 2) {
                stepped_[kept] = stepped_[i];
                if (i + 1 < stepped_.size()) {
                    Merge(stepped_[kept], stepped_[i + 1]);
                }
                ++kept;
            }
            stepped_.resize(kept);
        }
        boxes.swap(stepped_);
        return true;
    }

    const BoundSetup& setup_;
    const std::int64_t& known_;
    std::atomic<std::int64_t>& best_;
    std::vector<Slots> made_;
    std::vector<Tracked> followed_; // the boxes of the stretch being followed
    std::vector<Tracked> stepped_;
    std::vector<Box> pieces_;
    std::uint64_t steps_ = 0;
};

class BoundSearch {
public:
    BoundSearch(const LapStepper& stepper, const PlanRules& rules, int mostPulses,
                std::int64_t upper, BoundCells cells, int threads)
        : setup_(stepper, rules, mostPulses, cells), best_(upper), threads_(threads),
          shards_(static_cast<std::size_t>(threads)) {}

    PulseBoundOutcome Run(const BoundStop& stop, const std::function<void(double)>& report) {
        const CarState start = setup_.stepper().Start();
        Box box;
        box.dLo = box.dHi = start.d;
        box.vLo = box.vHi = start.speed;
        box.surelyReached = box.maybeReached = start.minSpeedReached;
        if (!setup_.rules().powerFromTheLine) {
            Keep({1, setup_.Key(box, Phase::Coast, 0)}, {box, 0});
        }
        Keep({1, setup_.Key(box, Phase::Pulse, 0)}, {box, 0});
        const auto threads = static_cast<std::size_t>(threads_);
        std::vector<Expander> expanders;
        for (std::size_t i = 0; i < threads * ChunksPerThread; ++i) {
            expanders.emplace_back(setup_, known_, best_, threads);
        }
        std::vector<std::pair<std::uint64_t, Node>> nodes;
        for (std::size_t n = 1; n < Steps(); ++n) {
            nodes.clear();
            for (Shard& shard : shards_) {
                if (n < shard.buckets.size()) {
                    nodes.insert(nodes.end(), shard.buckets[n].begin(), shard.buckets[n].end());
                    shard.held -= shard.buckets[n].size();
                    shard.buckets[n] = {};
                }
            }
            known_ = best_.load();
            if (!ExpandAll(static_cast<int>(n), nodes, expanders, stop)) {
                return {std::nullopt, WorkDone(expanders)};
            }
            ForEachIndex(threads, threads_, [&](std::size_t s, bool /*reports*/) {
                for (Expander& expander : expanders) {
                    for (const auto& [slot, node] : expander.made(s)) {
                        Keep(slot, node, shards_[s]);
                    }
                    expander.made(s).clear();
                }
                return true;
            });
            std::size_t held = 0;
            for (const Shard& shard : shards_) {
                held += shard.held;
            }
            if (held > MostBoxes) {
                return {std::nullopt, WorkDone(expanders)};
            }
            if (report && n % 16 == 0) {
                report(std::min(1.0, static_cast<double>(n) / setup_.latest()));
            }
        }
        if (stop.Stopped()) {
            return {std::nullopt, WorkDone(expanders)};
        }
        return {best_.load(), WorkDone(expanders)};
    }

private:
    // Expands the nodes of step n, shared out in chunks among the threads.
    bool ExpandAll(int n, const std::vector<std::pair<std::uint64_t, Node>>& nodes,
                   std::vector<Expander>& expanders, const BoundStop& stop) const {
        const std::size_t chunks = std::min(expanders.size(), nodes.size());
        std::atomic<bool> failed = false;
        ForEachIndex(chunks, threads_, [&](std::size_t chunk, bool /*reports*/) {
            Expander& expander = expanders[chunk];
            for (std::size_t i = chunk; i < nodes.size(); i += chunks) {
                if ((i / chunks) % StopCheckNodes == StopCheckNodes - 1 && stop.Stopped()) {
                    failed = true;
                    return false;
                }
                if (!expander.Expand(n, nodes[i].first, nodes[i].second)) {
                    failed = true;
                    return false;
                }
            }
            return true;
        });
        return !failed && !stop.Stopped();
    }

    static std::uint64_t WorkDone(const std::vector<Expander>& expanders) {
        std::uint64_t steps = 0;
        for (const Expander& expander : expanders) {
            steps += expander.steps();
        }
        return steps;
    }

    // The nodes one thread merges, by step and cell.
    struct Shard {
        std::vector<std::unordered_map<std::uint64_t, Node>> buckets;
        std::size_t held = 0;
    };

    // One past the last step that holds nodes.
    [[nodiscard]] std::size_t Steps() const {
        std::size_t steps = 0;
        for (const Shard& shard : shards_) {
            steps = std::max(steps, shard.buckets.size());
        }
        return steps;
    }

    void Keep(const Slot& slot, const Node& node) {
        Keep(slot, node, shards_[ShardOf(slot, shards_.size())]);
    }

    // Merges the node into its cell of its step.
    static void Keep(const Slot& slot, const Node& node, Shard& shard) {
        const auto n = static_cast<std::size_t>(slot.n);
        if (n >= shard.buckets.size()) {
            shard.buckets.resize(n + 1);
        }
        auto [it, added] = shard.buckets[n].try_emplace(slot.key, node);
        if (added) {
            ++shard.held;
        } else {
            Merge(it->second, node);
        }
    }

    BoundSetup setup_;
    std::atomic<std::int64_t> best_;
    std::int64_t known_ = 0; // best_ as the present step began
    int threads_;
    std::vector<Shard> shards_;
};

} // namespace

bool BoundStop::Stopped() const {
    return (cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
           (deadline && std::chrono::steady_clock::now() >= *deadline);
}

PulseBoundOutcome PulseLowerBound(const LapStepper& stepper, const PlanRules& rules, int mostPulses,
                                  std::int64_t upper, BoundCells cells, const BoundStop& stop,
                                  const std::function<void(double)>& report, int threads) {
    if (mostPulses < 1 || mostPulses > MostPulsesBounded || !(cells.metres > 0.0) ||
        !(cells.speed > 0.0)) {
        return {};
    }
    BoundSearch search(stepper, rules, mostPulses, upper, cells, SearchThreads(threads));
    return search.Run(stop, report);
}

} // namespace korlan
