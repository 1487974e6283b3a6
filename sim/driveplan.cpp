#include "driveplan.h"

#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstart.h"
#include "pulseplan.h"
#include "racedrive.h"
#include "strategy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace korlan {

namespace {

// The best races of the search that are driven end to end from the standing start.
constexpr std::size_t DrivesTried = 8;
// The fronts from crossing speeds that PlanDriveAtCrossings computes at most.
constexpr int CrossingFronts = 2;

// The fuel, in the unit of the fuel figure, that the engine burns to give the car `speed`.
double FuelToReach(const Car& car, double speed) {
    return 0.5 * car.massKg * speed * speed / car.engineEfficiency / car.fuelEnergy;
}

RaceLap LapOf(const FrontPoint& point) {
    return {point.strategy, point.lapTime, point.motorDistance, point.fuel, point.plan};
}

// The race so far, where it has got to, and how.
struct State {
    std::int64_t time = 0;
    std::int64_t onSeconds = 0;
    std::int64_t starts = 0;
    std::int64_t motor = 0;
    LapStart end;        // where the next lap starts
    int parent = -1;     // in the layer of the lap before
    std::size_t lap = 0; // the candidate this lap drives
    double fuel = 0.0;   // FuelBurned of the seconds and starts so far

    // Within a cell, the fuel the engine would burn to give the car its speed at the line counts
    // as saved: of two races that cross at nearly the same speed the faster has that much in hand.
    double carried = 0.0;

    [[nodiscard]] auto Rank() const { return std::tuple(fuel, starts, motor, time); }
    [[nodiscard]] auto CellRank() const { return std::tuple(fuel - carried, starts, motor, time); }
};

// The states of one cell of crossing speeds and engine state that no other covers: by the time
// that counts ascending, each ranked better than all before it. A state covers another when it
// has used no more time (times up to `free` all count alike: every race from there keeps the
// limit) and ranks no worse, whatever the rest of the race adds to both.
class Staircase {
public:
    void Keep(const State& next, std::int64_t free) {
        const std::int64_t counted = std::max(next.time, free);
        auto after = steps_.upper_bound(counted);
        if (after != steps_.begin() && !(next.CellRank() < std::prev(after)->second.CellRank())) {
            return;
        }
        while (after != steps_.end() && !(after->second.CellRank() < next.CellRank())) {
            after = steps_.erase(after);
        }
        steps_.insert_or_assign(counted, next);
    }

    void MoveTo(std::vector<State>& layer) const {
        for (const auto& [time, state] : steps_) {
            layer.push_back(state);
        }
    }

private:
    std::map<std::int64_t, State> steps_;
};

class DriveSearch {
public:
    DriveSearch(const ModGlobal& track, int lapLimit, bool pulses, const RaceRequest& request,
                double cellsPerMs)
        : track_(track), lapLimit_(lapLimit), pulses_(pulses), request_(request),
          cellsPerMs_(cellsPerMs) {}

    void AddFirst(const TradeOffFront& front) { Add(front, first_); }
    void AddFlying(const TradeOffFront& front) {
        Add(front, flying_);
        for (const FrontPoint& point : front.points) {
            slowestLap_ = std::max(slowestLap_, std::int64_t{point.lapTime});
        }
    }

    // The best races within `budget` seconds, best first, as lists of laps.
    [[nodiscard]] std::vector<std::vector<RaceLap>> Best(std::int64_t budget) {
        std::vector<std::vector<State>> layers(1);
        const LapStart standing{request_.car.firstLapStartSpeed, false};
        for (std::size_t i = 0; i < first_.size(); ++i) {
            const std::optional<RaceLap> lap =
                DriveRaceLap(track_, lapLimit_, first_[i], pulses_, true, standing, request_);
            if (lap && lap->lapTime <= budget) {
                layers[0].push_back({lap->lapTime, lap->engineOnSeconds, lap->engineStarts,
                                     lap->motorDistance, NextStart(*lap), -1, i, lap->fuelBurned});
            }
        }
        for (int lap = 1; lap < request_.laps && !layers.back().empty(); ++lap) {
            layers.push_back(Next(layers.back(), request_.laps - lap - 1, budget));
        }
        if (static_cast<int>(layers.size()) < request_.laps) {
            return {};
        }
        const std::vector<State>& last = layers.back();
        std::vector<std::size_t> order(last.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return last[a].Rank() < last[b].Rank();
        });
        order.resize(std::min(order.size(), DrivesTried));
        std::vector<std::vector<RaceLap>> races;
        races.reserve(order.size());
        for (const std::size_t end : order) {
            races.push_back(LapsTo(layers, end));
        }
        return races;
    }

private:
    static void Add(const TradeOffFront& front, std::vector<RaceLap>& to) {
        for (const FrontPoint& point : front.points) {
            const RaceLap lap = LapOf(point);
            const bool known = std::any_of(to.begin(), to.end(), [&lap](const RaceLap& other) {
                return other.strategy == lap.strategy && other.pulses == lap.pulses;
            });
            if (!known) {
                to.push_back(lap);
            }
        }
    }

    // The cell of crossing speeds a state falls in, with the engine state at its line: the
    // speed's own bits without a grid.
    [[nodiscard]] std::pair<std::int64_t, bool> CellOf(const LapStart& end) const {
        const auto cell = cellsPerMs_ > 0.0
                              ? static_cast<std::int64_t>(std::floor(end.speed * cellsPerMs_))
                              : std::bit_cast<std::int64_t>(end.speed);
        return {cell, end.engineOn};
    }

    // The states after one more lap, `left` laps still to go after it: every candidate driven
    // from each state's own crossing.
    std::vector<State> Next(const std::vector<State>& before, int left, std::int64_t budget) {
        // On the grid, times that leave every further lap the slowest lap seen so far all count
        // alike; the exact programme counts every second.
        const std::int64_t free = cellsPerMs_ > 0.0 ? budget - std::int64_t{left} * slowestLap_ : 0;
        std::map<std::pair<std::int64_t, bool>, Staircase> kept;
        for (std::size_t p = 0; p < before.size(); ++p) {
            const State& from = before[p];
            for (std::size_t i = 0; i < flying_.size(); ++i) {
                const std::optional<RaceLap> lap =
                    DriveRaceLap(track_, lapLimit_, flying_[i], pulses_, false, from.end, request_);
                if (!lap) {
                    continue;
                }
                slowestLap_ = std::max(slowestLap_, std::int64_t{lap->lapTime});
                State next{from.time + lap->lapTime,
                           from.onSeconds + lap->engineOnSeconds,
                           from.starts + lap->engineStarts,
                           from.motor + lap->motorDistance,
                           NextStart(*lap),
                           static_cast<int>(p),
                           i};
                if (next.time > budget) {
                    continue;
                }
                next.fuel = FuelBurned(request_.car, static_cast<double>(next.onSeconds),
                                       static_cast<int>(next.starts));
                next.carried = FuelToReach(request_.car, next.end.speed);
                kept[CellOf(next.end)].Keep(next, free);
            }
        }
        std::vector<State> layer;
        for (const auto& [key, states] : kept) {
            states.MoveTo(layer);
        }
        return layer;
    }

    [[nodiscard]] std::vector<RaceLap> LapsTo(const std::vector<std::vector<State>>& layers,
                                              std::size_t end) const {
        std::vector<RaceLap> laps(layers.size());
        std::size_t at = end;
        for (std::size_t k = layers.size(); k-- > 0;) {
            const State& state = layers[k][at];
            laps[k] = k == 0 ? first_[state.lap] : flying_[state.lap];
            at = static_cast<std::size_t>(state.parent);
        }
        return laps;
    }

    const ModGlobal& track_;
    int lapLimit_ = 0;
    bool pulses_ = false;
    const RaceRequest& request_;
    double cellsPerMs_ = 0.0;
    std::vector<RaceLap> first_;
    std::vector<RaceLap> flying_;
    std::int64_t slowestLap_ = 0; // of the flying laps seen so far
};

// The flying laps of a plan as points of a front, for a search to take again.
TradeOffFront LapsFront(const RacePlan& plan) {
    TradeOffFront front;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        const RaceLap& lap = group.lap;
        front.points.push_back(
            {lap.lapTime, lap.motorDistance, lap.strategy, 0.0, lap.fuel, lap.pulses});
    }
    return front;
}

// The lap with the engine on all the way, the lap that ends fastest: from a slow crossing, on a
// steep circuit, the one that may keep the minimum speed where no front's lap does.
TradeOffFront AllOnFront(const ModGlobal& track, int lapLimit, bool pulses, const Car& car) {
    const Strategy allOn = Strategy::Metres(lapLimit, lapLimit, lapLimit);
    auto state = std::make_unique<ModGlobal>(track);
    StoreStrategy(*state, allOn);
    const LapRun run = SimulateLap(*state, 0, lapLimit, car);
    TradeOffFront front;
    FrontPoint point{run.steps - 1, allOn.MotorDistance(), allOn, state->AverageSpeed * 3.6,
                     LapFigures(*state, car).fuel};
    if (pulses) {
        point.plan = PlanOf(allOn);
        point.strategy = {};
    }
    front.points.push_back(point);
    return front;
}

} // namespace

double SlowestCrossing(const RacePlan& plan, const RaceRequest& request) {
    // Each flying lap starts at the speed the lap before ended at.
    if (!(plan.firstLap.endSpeed > 0.0)) {
        return request.car.flyingLapStartSpeed;
    }
    double slowest = plan.firstLap.endSpeed;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        slowest = std::min(slowest, group.lap.startSpeed);
    }
    return slowest;
}

RacePlan PlanDrive(const ModGlobal& track, int lapLimit, const TradeOffFront& first,
                   const std::vector<TradeOffFront>& flying, bool pulses,
                   const RaceRequest& request, const RacePlan& today, double cellsPerMs) {
    RacePlan best = DriveRace(track, lapLimit, {}, pulses, request);
    best.laps = request.laps;
    best.raceDistance = static_cast<double>(request.laps) * lapLimit;
    best.timeLimit = today.timeLimit;
    if (request.laps < 1) {
        return best;
    }
    DriveSearch search(track, lapLimit, pulses, request, cellsPerMs);
    search.AddFirst(first);
    for (const TradeOffFront& front : flying) {
        search.AddFlying(front);
    }
    search.AddFirst(AllOnFront(track, lapLimit, pulses, request.car));
    search.AddFlying(AllOnFront(track, lapLimit, pulses, request.car));
    const std::int64_t budget =
        std::isfinite(best.timeLimit)
            ? static_cast<std::int64_t>(std::min(std::floor(best.timeLimit), 1e15))
            : std::int64_t{1} << 50;
    std::vector<std::vector<RaceLap>> races = search.Best(budget);
    if (today.feasible) {
        races.push_back(LapsOf(today));
    }
    for (const std::vector<RaceLap>& laps : races) {
        RacePlan drive = DriveRace(track, lapLimit, laps, pulses, request);
        if (drive.feasible && BurnsLess(drive, best)) {
            best = std::move(drive);
        }
    }
    return best;
}

namespace {

// The front of flying laps of three-point strategies from `speed` (as pulse plans when `pulses`).
TradeOffFront CrossingFront(const ModGlobal& track, int lapLimit, double speed, bool pulses,
                            const RaceRequest& request, const SearchControl& control) {
    TradeOffFront front = ComputeFront(
        track, lapLimit, {0, request.minSpeedKmh, FlyingAt(request.car, speed)}, control);
    if (pulses) {
        for (FrontPoint& point : front.points) {
            point.plan = PlanOf(point.strategy);
            point.strategy = {};
        }
    }
    return front;
}

// Lap by lap (`keepSpeed`: the lap that ends fastest, then), the lap of least net fuel (less the
// fuel its end speed saves the next lap) of the front from the lap's own start that keeps an even
// pace to the time limit, or the quickest when none does: each lap comes from a front of its very
// crossing speed (added to `fronts`), for when the fronts of a few crossings give no drive. None
// when a front has no lap that counts, or when stopped (`cancelled`).
std::optional<std::vector<RaceLap>> LapByLap(const ModGlobal& track, int lapLimit,
                                             const TradeOffFront& first, bool pulses,
                                             const RaceRequest& request, double timeLimit,
                                             const SearchControl& control, bool keepSpeed,
                                             std::vector<TradeOffFront>& fronts, bool& cancelled) {
    std::vector<RaceLap> laps;
    LapStart start{request.car.firstLapStartSpeed, false};
    std::int64_t used = 0;
    for (int k = 0; k < request.laps; ++k) {
        if (k > 0) {
            fronts.push_back(CrossingFront(track, lapLimit, start.speed, pulses, request, control));
        }
        const TradeOffFront& front = k == 0 ? first : fronts.back();
        if (front.cancelled) {
            cancelled = true;
            return std::nullopt;
        }
        const double pace = (timeLimit - static_cast<double>(used)) / (request.laps - k);
        TradeOffFront tried = front;
        tried.points.push_back(AllOnFront(track, lapLimit, pulses, request.car).points[0]);
        std::optional<std::pair<RaceLap, RaceLap>> best; // the plan and its lap as driven
        std::optional<std::pair<RaceLap, RaceLap>> quickest;
        for (const FrontPoint& point : tried.points) {
            const RaceLap planned = LapOf(point);
            const std::optional<RaceLap> lap =
                DriveRaceLap(track, lapLimit, planned, pulses, k == 0, start, request);
            if (!lap) {
                continue;
            }
            // The speed a lap leaves to the next counts at the fuel it would take to give it.
            // `keepSpeed`: the fastest end first, for the laps after it to keep their rules.
            const auto rank = [&request, keepSpeed](const RaceLap& l) {
                return std::tuple(keepSpeed ? -l.endSpeed : 0.0,
                                  l.fuelBurned - FuelToReach(request.car, l.endSpeed),
                                  l.engineStarts, l.motorDistance, l.lapTime);
            };
            if (lap->lapTime <= pace && (!best || rank(*lap) < rank(best->second))) {
                best.emplace(planned, *lap);
            }
            if (!quickest || lap->lapTime < quickest->second.lapTime) {
                quickest.emplace(planned, *lap);
            }
        }
        const std::optional<std::pair<RaceLap, RaceLap>>& chosen = best ? best : quickest;
        if (!chosen) {
            return std::nullopt;
        }
        laps.push_back(chosen->first);
        used += chosen->second.lapTime;
        start = NextStart(chosen->second);
    }
    return laps;
}

} // namespace

RacePlan PlanDriveAtCrossings(const ModGlobal& track, int lapLimit, const TradeOffFront& first,
                              const std::vector<TradeOffFront>& flying, bool pulses,
                              const RaceRequest& request, const RacePlan& today,
                              const SearchControl& control) {
    RacePlan plan = DriveRace(
        track, lapLimit, today.feasible ? LapsOf(today) : std::vector<RaceLap>{}, pulses, request);
    plan.laps = request.laps;
    SearchControl quiet = control;
    quiet.progress = nullptr;
    quiet.status = nullptr;
    std::vector<double> tried;
    for (int round = 0; round < CrossingFronts; ++round) {
        // Today's plan driven as one race crosses where the first front is wanted, even when a
        // lap of it fails.
        const double speed = SlowestCrossing(plan, request);
        if (request.laps < 2 && round > 0) {
            break;
        }
        // The given fronts of pulse plans hold laps that no front of strategies has; a front of
        // strategies from the line's own speed leaves little to the one from the car's.
        std::vector<TradeOffFront> fronts = flying;
        if (request.laps > 1 && std::find(tried.begin(), tried.end(), speed) == tried.end()) {
            if (!pulses) {
                fronts.clear();
            }
            tried.push_back(speed);
            fronts.push_back(CrossingFront(track, lapLimit, speed, pulses, request, quiet));
            if (fronts.back().cancelled) {
                plan.cancelled = true;
                return plan;
            }
        } else if (round > 0) {
            break;
        }
        fronts.push_back(LapsFront(plan));
        RacePlan next = PlanDrive(track, lapLimit, first, fronts, pulses, request, today);
        if (!BurnsLess(next, plan)) {
            break;
        }
        plan = std::move(next);
    }
    if (!plan.feasible && request.laps > 0) {
        std::vector<TradeOffFront> fronts = pulses ? flying : std::vector<TradeOffFront>{};
        std::optional<std::vector<RaceLap>> laps =
            LapByLap(track, lapLimit, first, pulses, request, plan.timeLimit, quiet, false, fronts,
                     plan.cancelled);
        if (!laps && !plan.cancelled) {
            laps = LapByLap(track, lapLimit, first, pulses, request, plan.timeLimit, quiet, true,
                            fronts, plan.cancelled);
        }
        if (laps) {
            RacePlan lapByLap = DriveRace(track, lapLimit, *laps, pulses, request);
            fronts.push_back(LapsFront(lapByLap));
            RacePlan next = PlanDrive(track, lapLimit, first, fronts, pulses, request, lapByLap);
            plan = BurnsLess(next, lapByLap) ? std::move(next) : std::move(lapByLap);
        }
    }
    return plan;
}

} // namespace korlan
