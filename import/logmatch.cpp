#include "logmatch.h"

#include "localmetres.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace korlan {

namespace {

// A log begun this close behind the start line begins behind it, not a round ahead.
constexpr double BehindLine = 40.0;
// The fit is searched from this many starting turns on a few samples spread over the log; the
// best is followed until it settles on more of them, and refined on more again.
constexpr int StartingTurns = 24;
constexpr std::size_t SearchSamples = 200;
constexpr int SearchIterations = 30;
constexpr std::size_t SettleSamples = 400;
constexpr int SettleIterations = 400;
constexpr std::size_t RefineSamples = 5000;
constexpr int RefineIterations = 3;
// A fit at a turn more than OtherTurn from the best must leave the points at least
// ClearlyWorse times as far off, and ClearlyWorseMetres more, for the best to be the place.
constexpr double OtherTurn = 10.0 * std::numbers::pi / 180.0; // radians
constexpr double ClearlyWorse = 2.0;
constexpr double ClearlyWorseMetres = 2.0;

struct Vec {
    double x = 0.0;
    double y = 0.0;
};

// The circuit's line: point 1 to point 100 and, when point 100 is off the line, back to point 1;
// each segment kept with what the nearest-point search needs of it.
struct Segment {
    Vec from;
    Vec step;
    double inverseSquare = 0.0; // 1 / |step|², 0 for a segment of no length
    double along = 0.0;         // distance from the start line at `from`
    double length = 0.0;        // distance along the lap to its end
};
struct CircuitLine {
    std::vector<Vec> points;
    std::vector<Segment> segments;
    double round = 0.0;
};

CircuitLine LineOf(const ModGlobal& track) {
    CircuitLine line;
    std::vector<double> along;
    for (int k = 1; k <= PointCount; ++k) {
        line.points.push_back({track.Circuit(k, 1), track.Circuit(k, 2)});
        along.push_back(track.CumDistance(k));
    }
    const Vec first = line.points.front();
    const Vec last = line.points.back();
    const double gap = std::hypot(first.x - last.x, first.y - last.y);
    line.round = along.back() + gap;
    std::vector<Vec> ends = line.points;
    if (gap > 0.0) {
        ends.push_back(first);
        along.push_back(line.round);
    }
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        const Vec step{ends[k + 1].x - ends[k].x, ends[k + 1].y - ends[k].y};
        const double square = step.x * step.x + step.y * step.y;
        line.segments.push_back(
            {ends[k], step, square > 0.0 ? 1.0 / square : 0.0, along[k], along[k + 1] - along[k]});
    }
    return line;
}

struct Nearest {
    Vec point;
    double along = 0.0;
    double squared = 0.0;
};

Nearest NearestOnLine(const CircuitLine& line, Vec p) {
    Nearest best{{}, 0.0, std::numeric_limits<double>::infinity()};
    for (const Segment& segment : line.segments) {
        const double ox = p.x - segment.from.x;
        const double oy = p.y - segment.from.y;
        const double t = std::clamp(
            (ox * segment.step.x + oy * segment.step.y) * segment.inverseSquare, 0.0, 1.0);
        const double dx = ox - t * segment.step.x;
        const double dy = oy - t * segment.step.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 < best.squared) {
            best = {{segment.from.x + t * segment.step.x, segment.from.y + t * segment.step.y},
                    segment.along + t * segment.length,
                    d2};
        }
    }
    return best;
}

// A sample counts in the fit when the car moves about it: its places averaged over MovingWindow
// before it and after it lie at least MovingMetres apart (the averages keep the scatter of a
// car standing still, however long, from passing for movement). Standing still must not
// outweigh the laps.
constexpr double MovingWindow = 5.0;  // seconds
constexpr double MovingMetres = 10.0; // metres

// Whether the car moves about each sample; about every one when it never does.
std::vector<bool> Moving(const std::vector<Vec>& points, const std::vector<double>& times) {
    std::vector<Vec> sums{{0.0, 0.0}}; // of the points before each
    sums.reserve(points.size() + 1);
    for (const Vec& p : points) {
        sums.push_back({sums.back().x + p.x, sums.back().y + p.y});
    }
    // The mean of points `from` to `to` (one past the last).
    const auto mean = [&sums](std::size_t from, std::size_t to) {
        const auto count = static_cast<double>(to - from);
        return Vec{(sums[to].x - sums[from].x) / count, (sums[to].y - sums[from].y) / count};
    };
    std::vector<bool> moving(points.size(), false);
    bool any = false;
    std::size_t before = 0;
    std::size_t after = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (times[i] - times[before] > MovingWindow) {
            ++before;
        }
        while (after < points.size() && times[after] - times[i] <= MovingWindow) {
            ++after;
        }
        const Vec earlier = mean(before, i + 1);
        const Vec later = mean(i, after);
        moving[i] = std::hypot(later.x - earlier.x, later.y - earlier.y) >= MovingMetres;
        any = any || moving[i];
    }
    if (!any) {
        moving.assign(points.size(), true);
    }
    return moving;
}

// A turn by `angle` (radians) and then a shift.
struct Placement {
    double angle = 0.0;
    Vec shift;

    [[nodiscard]] Vec Apply(Vec p) const {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        return {c * p.x - s * p.y + shift.x, s * p.x + c * p.y + shift.y};
    }
};

Vec Mean(const std::vector<Vec>& points) {
    Vec mean;
    for (const Vec& p : points) {
        mean.x += p.x;
        mean.y += p.y;
    }
    const auto count = static_cast<double>(std::max<std::size_t>(points.size(), 1));
    return {mean.x / count, mean.y / count};
}

// Moves `placement` by closest-point steps until it stops improving; gives the rms distance.
double Fit(const std::vector<Vec>& points, const CircuitLine& line, Placement& placement,
           int iterations) {
    std::vector<Vec> targets(points.size());
    double rms = std::numeric_limits<double>::infinity();
    for (int iteration = 0; iteration < iterations; ++iteration) {
        double sum = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Nearest nearest = NearestOnLine(line, placement.Apply(points[i]));
            targets[i] = nearest.point;
            sum += nearest.squared;
        }
        const double now = std::sqrt(sum / static_cast<double>(points.size()));
        const bool settled = now > rms - 1e-6;
        rms = std::min(rms, now);
        if (settled) {
            break;
        }
        // The turn and shift that lay the points nearest onto their targets (2-D Procrustes).
        const Vec from = Mean(points);
        const Vec to = Mean(targets);
        double dot = 0.0;
        double cross = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec p{points[i].x - from.x, points[i].y - from.y};
            const Vec q{targets[i].x - to.x, targets[i].y - to.y};
            dot += p.x * q.x + p.y * q.y;
            cross += p.x * q.y - p.y * q.x;
        }
        placement.angle = std::atan2(cross, dot);
        const Vec turned = Placement{placement.angle, {}}.Apply(from);
        placement.shift = {to.x - turned.x, to.y - turned.y};
    }
    return rms;
}

// At most about `count` of `points`, spread evenly over them.
std::vector<Vec> Spread(const std::vector<Vec>& points, std::size_t count) {
    std::vector<Vec> some;
    const std::size_t stride = std::max<std::size_t>(1, points.size() / count);
    for (std::size_t i = 0; i < points.size(); i += stride) {
        some.push_back(points[i]);
    }
    return some;
}

// The turn and shift that lay `points` best on the circuit's line, and whether that fit is
// clearly better than every fit at another turn: a log too short to tell where it lies fits
// several places about as well.
struct BestFit {
    Placement placement;
    bool unique = true;
};
BestFit BestPlacement(const std::vector<Vec>& points, const CircuitLine& line) {
    const std::vector<Vec> few = Spread(points, SearchSamples);
    const Vec logCentre = Mean(few);
    const Vec lineCentre = Mean(line.points);
    std::vector<std::pair<double, Placement>> fits;
    for (int turn = 0; turn < StartingTurns; ++turn) {
        Placement placement{2.0 * std::numbers::pi * turn / StartingTurns, {}};
        const Vec turned = placement.Apply(logCentre);
        placement.shift = {lineCentre.x - turned.x, lineCentre.y - turned.y};
        const double rms = Fit(few, line, placement, SearchIterations);
        fits.emplace_back(rms, placement);
    }
    const auto best = std::min_element(
        fits.begin(), fits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    BestFit found{best->second, true};
    // Closest-point steps creep towards the fit; the best start is followed until it settles.
    Fit(Spread(points, SettleSamples), line, found.placement, SettleIterations);
    Fit(Spread(points, RefineSamples), line, found.placement, RefineIterations);
    Placement settled = found.placement;
    const double bestRms = Fit(few, line, settled, 1);
    for (const auto& [rms, placement] : fits) {
        const double apart = std::abs(
            std::remainder(placement.angle - found.placement.angle, 2.0 * std::numbers::pi));
        if (apart > OtherTurn && !(rms > ClearlyWorse * bestRms + ClearlyWorseMetres)) {
            found.unique = false;
        }
    }
    return found;
}

// Distances along the round made continuous: a step back of more than half a round is a
// crossing of the line.
std::vector<double> Unwrapped(const std::vector<double>& along, double round) {
    std::vector<double> progress(along.size());
    double rounds = 0.0;
    for (std::size_t i = 0; i < along.size(); ++i) {
        if (i == 0) {
            rounds = along[0] >= round - BehindLine ? -round : 0.0;
        } else {
            const double step = along[i] - along[i - 1];
            if (step < -round / 2.0) {
                rounds += round;
            } else if (step > round / 2.0) {
                rounds -= round;
            }
        }
        progress[i] = along[i] + rounds;
    }
    return progress;
}

} // namespace

Expected<LogMatch> MatchLog(const RunLog& log, const ModGlobal& track) {
    const CircuitLine line = LineOf(track);
    LogMatch match;
    match.roundLength = line.round;
    if (!(line.round > 0.0) || !(track.CumDistance(PointCount) > 0.0)) {
        return Error{"the circuit has no length to lay the log on"};
    }
    std::vector<double> along;
    along.reserve(log.samples.size());
    if (log.positions) {
        Track positions{TrackFormat::Gpx, true, {}, {}};
        positions.points.reserve(log.samples.size());
        for (const LogSample& sample : log.samples) {
            positions.points.push_back({sample.x, sample.y, std::nullopt});
        }
        std::vector<Vec> points;
        points.reserve(log.samples.size());
        for (const PlanePoint& p : ToLocalMetres(positions)) {
            points.push_back({p.x, p.y});
        }
        std::vector<double> times;
        times.reserve(log.samples.size());
        for (const LogSample& sample : log.samples) {
            times.push_back(sample.time);
        }
        const std::vector<bool> moving = Moving(points, times);
        std::vector<Vec> movingPoints;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (moving[i]) {
                movingPoints.push_back(points[i]);
            }
        }
        const BestFit best = BestPlacement(movingPoints, line);
        const Placement& placement = best.placement;
        double squares = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Nearest nearest = NearestOnLine(line, placement.Apply(points[i]));
            along.push_back(nearest.along);
            squares += moving[i] ? nearest.squared : 0.0;
        }
        const double rms = std::sqrt(squares / static_cast<double>(movingPoints.size()));
        if (!(rms <= FarthestLogFit)) {
            return Error{"does not follow the circuit: laid on it as well as it goes, it is " +
                         MetresText(rms) + " off on average (more than " +
                         MetresText(FarthestLogFit) + ")"};
        }
        if (!best.unique) {
            return Error{std::string(TooShort) +
                         ": it fits other places on it about as well (log half a lap or more)"};
        }
        match.rmsMetres = rms;
        double degrees = placement.angle * 180.0 / std::numbers::pi;
        degrees = std::remainder(degrees, 360.0);
        match.rotationDegrees = degrees == -180.0 ? 180.0 : degrees;
    } else {
        // Distances are the lap's own: a logger counts them round the lap it was given.
        match.roundLength = track.CumDistance(PointCount);
        for (const LogSample& sample : log.samples) {
            along.push_back(std::fmod(*sample.distance, match.roundLength));
        }
    }
    match.progress = Unwrapped(along, match.roundLength);
    const double driven = match.progress.back() - match.progress.front();
    if (driven < 0.0) {
        return Error{"is driven the other way round the circuit (" + MetresText(-driven) +
                     " backwards)"};
    }
    return match;
}

} // namespace korlan
