#include "coastruns.h"

#include "localmetres.h"
#include "logmatch.h"
#include "numbertext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

namespace korlan {

namespace {

// A log's own path is drawn through its positions averaged over this much time either side,
// with corners at least this far apart, so that the scatter of single positions neither
// lengthens nor bends it.
constexpr double PathWindow = 2.0;   // seconds
constexpr double PathCorners = 10.0; // metres
// Where each position lies along the path is searched this many segments back and ahead of the
// one before.
constexpr std::size_t SearchBack = 5;
constexpr std::size_t SearchAhead = 30;
// A sample this close behind the line is at the line.
constexpr double OnTheLine = 0.05; // metres
// The slopes of the road are given this far beyond a run's samples.
constexpr double SlopeMargin = 200.0; // metres
// Speeds missing from the log are taken over this much time either side of a sample.
constexpr double SpeedWindow = 2.0; // seconds

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

// The positions averaged over PathWindow either side of each.
std::vector<Vec> Averaged(const std::vector<Vec>& points, const std::vector<double>& times) {
    std::vector<Vec> averaged(points.size());
    std::size_t from = 0;
    std::size_t to = 0;
    Vec sum;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (to < points.size() && times[to] - times[i] <= PathWindow) {
            sum.x += points[to].x;
            sum.y += points[to].y;
            ++to;
        }
        while (times[i] - times[from] > PathWindow) {
            sum.x -= points[from].x;
            sum.y -= points[from].y;
            ++from;
        }
        const auto count = static_cast<double>(to - from);
        averaged[i] = {sum.x / count, sum.y / count};
    }
    return averaged;
}

// Metres along the log's own path for each position.
std::vector<double> AlongOwnPath(const std::vector<Vec>& points, const std::vector<double>& times) {
    const std::vector<Vec> averaged = Averaged(points, times);
    std::vector<Vec> corners{averaged.front()};
    for (const Vec& p : averaged) {
        if (std::hypot(p.x - corners.back().x, p.y - corners.back().y) >= PathCorners) {
            corners.push_back(p);
        }
    }
    if (std::hypot(averaged.back().x - corners.back().x, averaged.back().y - corners.back().y) >
        PathCorners / 10.0) {
        corners.push_back(averaged.back());
    }
    std::vector<double> along(points.size(), 0.0);
    if (corners.size() < 2) {
        return along; // the car hardly moved
    }
    std::vector<double> cumulative{0.0};
    for (std::size_t k = 1; k < corners.size(); ++k) {
        cumulative.push_back(cumulative.back() + std::hypot(corners[k].x - corners[k - 1].x,
                                                            corners[k].y - corners[k - 1].y));
    }
    const std::size_t segments = corners.size() - 1;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        const std::size_t first = previous > SearchBack ? previous - SearchBack : 0;
        const std::size_t last = std::min(segments, previous + SearchAhead);
        for (std::size_t k = first; k < last; ++k) {
            const Vec step{corners[k + 1].x - corners[k].x, corners[k + 1].y - corners[k].y};
            const double length = cumulative[k + 1] - cumulative[k];
            // The path goes on straight before its first corner and after its last.
            double t =
                ((points[i].x - corners[k].x) * step.x + (points[i].y - corners[k].y) * step.y) /
                (length * length);
            t = std::clamp(t, k == 0 ? -std::numeric_limits<double>::infinity() : 0.0,
                           k + 1 == segments ? std::numeric_limits<double>::infinity() : 1.0);
            const double dx = points[i].x - (corners[k].x + t * step.x);
            const double dy = points[i].y - (corners[k].y + t * step.y);
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                along[i] = cumulative[k] + t * length;
                previous = k;
            }
        }
    }
    return along;
}

// Metres along the road for every sample of the log and, on a circuit, the length of a round.
struct Road {
    std::vector<double> along;
    double round = 0.0;
};
Expected<Road> RoadDistances(const RunLog& log, const ModGlobal* circuit) {
    if (!log.located) {
        if (circuit != nullptr) {
            return Error{"holds speeds alone: laying it on the circuit needs lat and lon or "
                         "distance_m"};
        }
        // Only the way the road is driven matters here: forwards, by the logged speeds.
        Road road{{0.0}, 0.0};
        for (std::size_t i = 1; i < log.samples.size(); ++i) {
            const LogSample& now = log.samples[i];
            const LogSample& before = log.samples[i - 1];
            road.along.push_back(road.along.back() +
                                 (now.time - before.time) * (*now.speed + *before.speed) / 2.0);
        }
        return road;
    }
    if (circuit != nullptr) {
        Expected<LogMatch> match = MatchLog(log, *circuit);
        if (match) {
            return Road{match.value().progress, match.value().roundLength};
        }
        // Coast-downs are driven both ways: a log driven mostly against the circuit's way is
        // laid on it backwards.
        RunLog backwards = log;
        std::reverse(backwards.samples.begin(), backwards.samples.end());
        const Expected<LogMatch> reversed = MatchLog(backwards, *circuit);
        if (!reversed) {
            return match.error();
        }
        Road road{reversed.value().progress, reversed.value().roundLength};
        std::reverse(road.along.begin(), road.along.end());
        return road;
    }
    Road road;
    if (!log.positions) {
        for (const LogSample& sample : log.samples) {
            road.along.push_back(*sample.distance);
        }
        return road;
    }
    Track positions{TrackFormat::Gpx, true, {}, {}};
    std::vector<double> times;
    for (const LogSample& sample : log.samples) {
        positions.points.push_back({sample.x, sample.y, std::nullopt});
        times.push_back(sample.time);
    }
    std::vector<Vec> points;
    for (const PlanePoint& p : ToLocalMetres(positions)) {
        points.push_back({p.x, p.y});
    }
    road.along = AlongOwnPath(points, times);
    return road;
}

// The speed at each sample: as logged, or from the distance driven about it, either way.
std::vector<double> SpeedsOf(const RunLog& log, const std::vector<double>& along) {
    std::vector<double> speeds(along.size(), 0.0);
    std::size_t before = 0;
    std::size_t after = 0;
    for (std::size_t i = 0; i < along.size(); ++i) {
        const double t = log.samples[i].time;
        while (t - log.samples[before].time > SpeedWindow) {
            ++before;
        }
        while (after + 1 < along.size() && log.samples[after + 1].time - t <= SpeedWindow) {
            ++after;
        }
        if (log.samples[i].speed) {
            speeds[i] = *log.samples[i].speed;
            continue;
        }
        const double span = log.samples[after].time - log.samples[before].time;
        speeds[i] = span > 0.0 ? std::abs(along[after] - along[before]) / span : 0.0;
    }
    return speeds;
}

} // namespace

std::vector<std::pair<double, double>> CircuitSlopes(const ModGlobal& track, double roundLength,
                                                     double from, double to) {
    std::vector<std::pair<double, double>> slopes;
    if (!(roundLength > 0.0) || !(from <= to)) {
        return slopes;
    }
    // Each piece's slope at its middle: the model's car feels the steps of the lap's slopes
    // evened out between them, with a pull that follows where it is.
    const auto first = static_cast<long long>(std::floor(from / roundLength));
    const auto last = static_cast<long long>(std::floor(to / roundLength));
    for (long long round = first; round <= last; ++round) {
        for (int p = 1; p <= PointCount; ++p) {
            const double begin = track.CumDistance(p);
            const double end = p < PointCount ? track.CumDistance(p + 1) : roundLength;
            const double at = static_cast<double>(round) * roundLength + (begin + end) / 2.0;
            if (end > begin && at <= to + roundLength) {
                slopes.emplace_back(at, track.Gradient(p));
            }
        }
    }
    return slopes;
}

namespace {

// The circuit's road as the lap model drives it, either way round: driven backwards, the pieces
// come in the other order with their slopes turned over (the way back to the line, if any, goes
// with the last piece).
struct LapRoads {
    std::shared_ptr<const LapRoad> forwards;
    std::shared_ptr<const LapRoad> backwards;
};
LapRoads LapRoadsOf(const ModGlobal& track, double round) {
    auto forwards = std::make_shared<LapRoad>(LapRoad{
        track.CumDistance, track.Gradient, std::min(track.CumDistance(PointCount), round), round});
    auto backwards = std::make_shared<LapRoad>();
    backwards->lap = round;
    backwards->round = round;
    for (int j = 1; j <= PointCount; ++j) {
        backwards->cumDistance(j) = j == 1 ? 0.0 : round - track.CumDistance(PointCount + 1 - j);
        backwards->gradient(j) = j < PointCount ? -track.Gradient(PointCount - j) : 0.0;
    }
    return {std::move(forwards), std::move(backwards)};
}

// Where the lap model's steps begin for a run whose first sample is `from`: on the second of
// the lap it is in, counted from where the car last crossed the line the way the run is driven
// (`sign`), or from the log's first sample (or the end of a pause of the logger) before it.
// The time and the distance driven then. Distances are taken as the lap model drives them: the
// way back from the lap's end to its line counts for nothing.
std::pair<double, double> StepsStart(const RunLog& log, const std::vector<double>& along,
                                     std::size_t from, double sign, const LapRoad& road) {
    const auto time = [&log](std::size_t i) { return log.samples[i].time; };
    const auto driven = [&](std::size_t i) {
        const double s = sign * along[i];
        const double rounds = std::floor(s / road.round);
        return rounds * road.lap + std::min(s - rounds * road.round, road.lap);
    };
    double anchor = time(from);
    for (std::size_t i = from; i > 0; --i) {
        if (time(i) - time(i - 1) > LongestSampleGap) {
            break;
        }
        const double line = std::floor(driven(i) / road.lap) * road.lap;
        if (driven(i - 1) < line) {
            // A sample within OnTheLine of it is at the line.
            const double share = line - driven(i - 1) < OnTheLine
                                     ? 0.0
                                     : (line - driven(i - 1)) / (driven(i) - driven(i - 1));
            anchor = time(i - 1) + share * (time(i) - time(i - 1));
            break;
        }
        anchor = time(i - 1);
    }
    const double start = anchor + std::floor(time(from) - anchor);
    if (from == 0 || !(start < time(from)) || time(from) - time(from - 1) > LongestSampleGap) {
        return {time(from), sign * along[from]};
    }
    const double share = (start - time(from - 1)) / (time(from) - time(from - 1));
    const double at = driven(from - 1) + share * (driven(from) - driven(from - 1));
    const double laps = std::floor(at / road.lap);
    return {start, laps * road.round + (at - laps * road.lap)};
}

// A run's speed over its first and its last seconds (m/s): the mean of the logged speeds, or the
// distance driven over the time.
constexpr double EndWindow = 5.0; // seconds
std::pair<double, double> EndSpeeds(const CoastRun& run) {
    const std::size_t count = run.time.size();
    std::size_t head = 0;
    while (head + 1 < count && run.time[head + 1] - run.time.front() <= EndWindow) {
        ++head;
    }
    std::size_t tail = count - 1;
    while (tail > 0 && run.time.back() - run.time[tail - 1] <= EndWindow) {
        --tail;
    }
    const auto mean = [&run](std::size_t from, std::size_t to) {
        if (!run.speed.empty()) {
            double sum = 0.0;
            for (std::size_t i = from; i <= to; ++i) {
                sum += run.speed[i];
            }
            return sum / static_cast<double>(to - from + 1);
        }
        const double span = run.time[to] - run.time[from];
        return span > 0.0 ? std::abs(run.position[to] - run.position[from]) / span : 0.0;
    };
    return {mean(0, head), mean(tail, count - 1)};
}

// A coast-down slows down: by more than the speed at which it counts as stopped.
bool Falls(const CoastRun& run) {
    if (run.time.size() < 2) {
        return false;
    }
    const auto [start, end] = EndSpeeds(run);
    return end < start - StoppedSpeed;
}

// Samples `from` to `to` (one past the last) as a run.
CoastRun RunOf(const RunLog& log, const std::vector<double>& along, std::size_t from,
               std::size_t to, const ModGlobal* circuit, const LapRoads* roads) {
    CoastRun run;
    const auto begin = log.samples.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = log.samples.begin() + static_cast<std::ptrdiff_t>(to);
    const bool speedLogged =
        std::all_of(begin, end, [](const LogSample& sample) { return sample.speed.has_value(); });
    // A run driven against the road's way is measured the way it is driven.
    const double sign = along[to - 1] < along[from] ? -1.0 : 1.0;
    for (std::size_t i = from; i < to; ++i) {
        run.time.push_back(log.samples[i].time);
        (speedLogged ? run.speed : run.position)
            .push_back(speedLogged ? *log.samples[i].speed : sign * along[i]);
    }
    if (roads == nullptr) {
        return run;
    }
    if (speedLogged) {
        run.road = sign > 0.0 ? roads->forwards : roads->backwards;
        std::tie(run.stepsFrom, run.startPosition) = StepsStart(log, along, from, sign, *run.road);
        return run;
    }
    // Positions alone place the model's car as well: it needs a road whose pull follows where
    // it is smoothly, where a step of the lap model jumps as it passes a point.
    const auto [low, high] = std::minmax_element(along.begin() + static_cast<std::ptrdiff_t>(from),
                                                 along.begin() + static_cast<std::ptrdiff_t>(to));
    // Room for the model's car to stray beyond the samples.
    run.slopes =
        CircuitSlopes(*circuit, roads->forwards->round, *low - SlopeMargin, *high + SlopeMargin);
    if (sign < 0.0) {
        run.slopes = Reversed(run.slopes);
    }
    return run;
}

} // namespace

std::vector<std::pair<double, double>> Reversed(std::vector<std::pair<double, double>> slopes) {
    std::reverse(slopes.begin(), slopes.end());
    for (auto& [at, gradient] : slopes) {
        at = -at;
        gradient = -gradient;
    }
    return slopes;
}

Expected<LogRuns> CoastRunsOf(const RunLog& log, const ModGlobal* circuit) {
    const Expected<Road> road = RoadDistances(log, circuit);
    if (!road) {
        return road.error();
    }
    const std::vector<double>& along = road.value().along;
    const double round = road.value().round;
    const std::optional<LapRoads> roads =
        circuit != nullptr ? std::optional(LapRoadsOf(*circuit, round)) : std::nullopt;
    const std::vector<double> speeds = SpeedsOf(log, along);
    const std::size_t count = log.samples.size();
    const auto engineOn = [&log](std::size_t i) {
        return log.loggedEngine && log.samples[i].engine.value_or(false);
    };
    LogRuns found;
    found.moves = std::any_of(speeds.begin(), speeds.end(),
                              [](double speed) { return speed >= StoppedSpeed; });
    std::vector<CoastRun>& runs = found.runs;
    for (std::size_t first = 0; first < count;) {
        // A stretch of one engine state, cut where the logger paused.
        const bool engine = engineOn(first);
        std::size_t end = first + 1;
        while (end < count && engineOn(end) == engine &&
               log.samples[end].time - log.samples[end - 1].time <= LongestSampleGap) {
            ++end;
        }
        // A coast-down ends where the car has stopped; a drive begins once the car rolls.
        std::size_t from = first;
        std::size_t to = first;
        if (engine) {
            while (from < end && speeds[from] < DrivenFromSpeed) {
                ++from;
            }
            to = end;
        } else {
            while (to < end && speeds[to] >= StoppedSpeed) {
                ++to;
            }
        }
        if (from < to) {
            runs.push_back(RunOf(log, along, from, to, circuit, roads ? &*roads : nullptr));
            runs.back().engine = engine;
        }
        first = end;
    }
    return found;
}

std::optional<std::string> NoCoastDown(const std::vector<CoastRun>& runs, std::size_t logs,
                                       bool moves) {
    const std::string where = logs == 1 ? "the log" : "every log";
    if (!moves) {
        return "no coast-down: the car never moves in " +
               std::string(logs == 1 ? "the log" : "any log");
    }
    std::vector<const CoastRun*> coasts;
    for (const CoastRun& run : runs) {
        if (!run.engine) {
            coasts.push_back(&run);
        }
    }
    if (coasts.empty()) {
        return "no coast-down: the engine runs throughout " + where;
    }
    if (std::any_of(coasts.begin(), coasts.end(),
                    [](const CoastRun* run) { return Falls(*run); })) {
        return std::nullopt;
    }
    const CoastRun& longest =
        **std::max_element(coasts.begin(), coasts.end(), [](const CoastRun* a, const CoastRun* b) {
            return a->time.back() - a->time.front() < b->time.back() - b->time.front();
        });
    const double kmh = std::round(EndSpeeds(longest).first * 36.0) / 10.0;
    const double seconds = std::round((longest.time.back() - longest.time.front()) * 10.0) / 10.0;
    return "no coast-down: the speed never falls in " + where + " (it holds " + ShortestText(kmh) +
           " km/h for " + ShortestText(seconds) +
           " s); switch the engine off and log until the car has almost stopped";
}

std::size_t DropCopiedRuns(std::vector<CoastRun>& runs) {
    const auto same = [](const CoastRun& a, const CoastRun& b) {
        if (a.engine != b.engine || a.time.size() != b.time.size() || a.speed != b.speed ||
            a.position != b.position || a.slopes != b.slopes ||
            a.startPosition != b.startPosition) {
            return false;
        }
        for (std::size_t i = 0; i < a.time.size(); ++i) {
            if (a.time[i] - a.time.front() != b.time[i] - b.time.front()) {
                return false;
            }
        }
        return true;
    };
    std::vector<CoastRun> kept;
    for (CoastRun& run : runs) {
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const CoastRun& earlier) { return same(earlier, run); })) {
            kept.push_back(std::move(run));
        }
    }
    const std::size_t dropped = runs.size() - kept.size();
    runs = std::move(kept);
    return dropped;
}

} // namespace korlan
