#include "loggedlaps.h"

#include "lapstep.h"
#include "laptrace.h"
#include "pathsmoother.h"

#include <algorithm>
#include <cmath>

namespace korlan {

namespace {

// Speeds and accelerations from the log are taken over this much time either side of a sample.
constexpr double SlopeWindow = 1.0; // seconds
// Inferred engine-on stretches shorter than this, and gaps between them shorter than this, are
// the noise of the speed trace.
constexpr double ShortestStretch = 15.0; // metres
// The engine counts as on where the car gains at least this share of the engine's push more
// than coasting allows.
constexpr double EngineShare = 0.5;
// Scattered positions smoothed that begin this close behind the line begin at it.
constexpr double ScatterBehindLine = 10.0; // metres
// A logged engine-on stretch starting this close to the line is the plan's first phase.
constexpr double NearLine = 50.0; // metres

// The path smoothed from the positions, unless every sample logs its speed.
std::optional<SmoothedPath> SmoothedUnlessSpeedsLogged(const std::vector<LoggedPoint>& points) {
    if (std::all_of(points.begin(), points.end(),
                    [](const LoggedPoint& point) { return point.speed.has_value(); })) {
        return std::nullopt;
    }
    std::vector<double> times;
    std::vector<double> progress;
    for (const LoggedPoint& point : points) {
        times.push_back(point.time);
        progress.push_back(point.progress);
    }
    return SmoothPath(times, progress);
}

// The samples from which a slope at `i` is taken: about a window before and after, at least one
// sample either side where there is one.
std::pair<std::size_t, std::size_t> Window(const std::vector<LoggedPoint>& points, std::size_t i) {
    std::size_t before = i;
    while (before > 0 && (before == i || points[i].time - points[before].time < SlopeWindow)) {
        --before;
    }
    std::size_t after = i;
    while (after + 1 < points.size() &&
           (after == i || points[after].time - points[i].time < SlopeWindow)) {
        ++after;
    }
    return {before, after};
}

std::vector<double> SpeedsOf(const std::vector<LoggedPoint>& points,
                             const std::vector<double>& driven) {
    std::vector<double> speeds(points.size(), 0.0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].speed) {
            speeds[i] = *points[i].speed;
            continue;
        }
        const auto [before, after] = Window(points, i);
        const double time = points[after].time - points[before].time;
        speeds[i] = time > 0.0 ? std::max(0.0, (driven[after] - driven[before]) / time) : 0.0;
    }
    return speeds;
}

// The slope the lap model drives on at distance d: that of the last point passed.
double GradientAt(const ModGlobal& track, double d) {
    return track.Gradient(PointAt(track.CumDistance, d));
}

// `accelerations`, when given, are the smoothed path's; else they are taken from the speeds.
std::vector<bool> InferredEngine(const std::vector<LoggedPoint>& points,
                                 const std::vector<double>& speeds,
                                 const std::vector<double>* accelerations,
                                 const std::vector<double>& lapDistance, const ModGlobal& track,
                                 const Car& car) {
    const StepModel model(car);
    std::vector<bool> on(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [before, after] = Window(points, i);
        const double time = points[after].time - points[before].time;
        const double v = speeds[i];
        if (!(time > 0.0) || !(v > 0.0)) {
            continue;
        }
        const double gained = accelerations != nullptr ? (*accelerations)[i]
                                                       : (speeds[after] - speeds[before]) / time;
        const double coasting =
            StepForce(v, 0.0, model, GradientAt(track, lapDistance[i])) * model.inverseMass;
        const double push = StepDrive(v, true, model) * model.inverseMass;
        on[i] = gained - coasting > EngineShare * push;
    }
    return on;
}

// The engine-on stretches of one lap's samples; `lapEnd` closes a stretch still on at its end.
std::vector<EngineStretch> StretchesOf(const LoggedRun& run, const LoggedLap& lap, double lapEnd,
                                       bool cleanUp) {
    std::vector<EngineStretch> stretches;
    for (std::size_t i = lap.firstSample; i < lap.endSample; ++i) {
        if (!run.engineOn[i]) {
            continue;
        }
        // An engine that ran on across the line runs from the line.
        const bool fromLine = i == lap.firstSample && i > 0 && run.engineOn[i - 1];
        const double from = fromLine ? 0.0 : run.lapDistance[i];
        while (i < lap.endSample && run.engineOn[i]) {
            ++i;
        }
        const double to = i < lap.endSample ? run.lapDistance[i] : lapEnd;
        if (!stretches.empty() &&
            from <= stretches.back().second + (cleanUp ? ShortestStretch : 0.0)) {
            stretches.back().second = std::max(stretches.back().second, to);
        } else {
            stretches.emplace_back(from, to);
        }
    }
    if (cleanUp) {
        std::erase_if(stretches, [](const EngineStretch& stretch) {
            return stretch.second - stretch.first < ShortestStretch;
        });
    }
    return stretches;
}

// The time at which the driven distance reached `distance`, between samples i - 1 and i.
double CrossingTime(const std::vector<LoggedPoint>& points, const std::vector<double>& driven,
                    std::size_t i, double distance) {
    const double span = driven[i] - driven[i - 1];
    const double share = span > 0.0 ? std::clamp((distance - driven[i - 1]) / span, 0.0, 1.0) : 1.0;
    return points[i - 1].time + share * (points[i].time - points[i - 1].time);
}

} // namespace

LoggedRun SplitIntoLaps(const std::vector<LoggedPoint>& points, double roundLength,
                        const ModGlobal& track, const Car& car) {
    LoggedRun run;
    if (points.empty() || !(roundLength > 0.0)) {
        return run;
    }
    // Driven distance never falls: a position that jitters back does not undo a crossing.
    const auto monotone = [&points](const std::vector<double>& progress) {
        std::vector<double> driven(points.size());
        double most = progress.front();
        for (std::size_t i = 0; i < points.size(); ++i) {
            most = std::max(most, progress[i]);
            driven[i] = most;
        }
        return driven;
    };
    std::vector<double> logged;
    logged.reserve(points.size());
    for (const LoggedPoint& point : points) {
        logged.push_back(point.progress);
    }
    std::vector<double> driven = monotone(logged);
    run.speed = SpeedsOf(points, driven);
    const bool standing =
        std::abs(points.front().progress) <= NearLine && run.speed.front() < StandingSpeed;
    // Without logged speeds the positions are smoothed: speeds and accelerations from the
    // scatter of single positions would be mostly scatter.
    const std::optional<SmoothedPath> smoothed = SmoothedUnlessSpeedsLogged(points);
    if (smoothed) {
        driven = monotone(smoothed->position);
        for (std::size_t i = 0; i < points.size(); ++i) {
            run.speed[i] = std::max(0.0, smoothed->speed[i]);
        }
    }
    std::vector<long long> round(points.size());
    // Smoothed scattered positions that begin this close behind the line begin at it: a lap
    // of a few metres behind it would be the scatter's.
    const bool atLine = standing || (smoothed && driven.front() > -ScatterBehindLine);
    for (std::size_t i = 0; i < points.size(); ++i) {
        round[i] = static_cast<long long>(std::floor(driven[i] / roundLength));
        if (atLine) {
            round[i] = std::max(round[i], 0LL);
        }
    }
    run.lapDistance.resize(points.size());
    run.lapOf.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        run.lapDistance[i] =
            std::clamp(driven[i] - static_cast<double>(round[i]) * roundLength, 0.0, roundLength);
        run.lapOf[i] = static_cast<int>(round[i] - round.front() + 1);
    }
    run.loggedEngine = std::all_of(points.begin(), points.end(), [](const LoggedPoint& point) {
        return point.engine.has_value();
    });
    if (run.loggedEngine) {
        run.engineOn.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            run.engineOn[i] = *points[i].engine;
        }
    } else {
        run.engineOn =
            InferredEngine(points, run.speed, smoothed ? &smoothed->acceleration : nullptr,
                           run.lapDistance, track, car);
    }

    for (std::size_t first = 0; first < points.size();) {
        std::size_t end = first;
        while (end < points.size() && round[end] == round[first]) {
            ++end;
        }
        LoggedLap lap;
        lap.lap = run.lapOf[first];
        lap.firstSample = first;
        lap.endSample = end;
        const double lineBehind = static_cast<double>(round[first]) * roundLength;
        const bool startsAtLine = first > 0 || standing;
        const bool endsAtLine = end < points.size();
        lap.complete = startsAtLine && endsAtLine;
        lap.startTime =
            first > 0 ? CrossingTime(points, driven, first, lineBehind) : points[0].time;
        const double endTime = endsAtLine
                                   ? CrossingTime(points, driven, end, lineBehind + roundLength)
                                   : points[end - 1].time;
        const double fromDistance = first > 0 ? lineBehind : driven[first];
        const double toDistance = endsAtLine ? lineBehind + roundLength : driven[end - 1];
        lap.lapTime = endTime - lap.startTime;
        lap.averageSpeed = lap.lapTime > 0.0 ? (toDistance - fromDistance) / lap.lapTime : 0.0;
        const auto [slowest, fastest] =
            std::minmax_element(run.speed.begin() + static_cast<std::ptrdiff_t>(first),
                                run.speed.begin() + static_cast<std::ptrdiff_t>(end));
        lap.minSpeed = *slowest;
        lap.maxSpeed = *fastest;
        lap.engineOn = StretchesOf(run, lap, endsAtLine ? roundLength : run.lapDistance[end - 1],
                                   !run.loggedEngine);
        for (const EngineStretch& stretch : lap.engineOn) {
            lap.motorDistance += stretch.second - stretch.first;
        }
        run.laps.push_back(std::move(lap));
        first = end;
    }
    return run;
}

double PlannedLap::SpeedAt(double distance) const {
    const auto after = std::upper_bound(
        speedFrom.begin(), speedFrom.end(), distance,
        [](double d, const std::pair<double, double>& step) { return d < step.first; });
    return after == speedFrom.begin() ? speedFrom.front().second : std::prev(after)->second;
}

PlannedLap PlanLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox, int lapLimit,
                   const Car& car) {
    const LapTrace trace = TraceLap(track, strategy, firstLapBox, lapLimit, car);
    PlannedLap plan{strategy, std::nullopt, {}};
    for (const LapTraceStep& step : trace.steps) {
        plan.speedFrom.emplace_back(step.distance, step.speed);
    }
    const bool finished = !trace.run.stalled && !trace.run.stepLimitReached &&
                          trace.steps.size() >= 2 && trace.run.distance >= lapLimit;
    if (finished) {
        const LapTraceStep& before = trace.steps[trace.steps.size() - 2];
        plan.lapTime = before.time + (lapLimit - before.distance) / before.speed;
    }
    return plan;
}

VersusPlan CompareWithPlan(const LoggedLap& lap, const PlannedLap& plan) {
    VersusPlan versus;
    if (lap.complete && plan.lapTime) {
        versus.lapTime = lap.lapTime - *plan.lapTime;
    }
    versus.motorDistance = lap.motorDistance - plan.strategy.MotorDistance();
    const double d1 = plan.strategy.deactivation1;
    const double a2 = plan.strategy.activation2;
    const double d2 = plan.strategy.deactivation2;
    std::size_t firstOther = 0;
    if (d1 > 0.0 && !lap.engineOn.empty() && lap.engineOn.front().first <= NearLine) {
        versus.deactivation1 = lap.engineOn.front().second - d1;
        firstOther = 1;
    }
    if (a2 < d2) {
        double bestOverlap = 0.0;
        for (std::size_t i = firstOther; i < lap.engineOn.size(); ++i) {
            const auto [from, to] = lap.engineOn[i];
            const double overlap = std::min(to, d2) - std::max(from, a2);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                versus.activation2 = from - a2;
                versus.deactivation2 = to - d2;
            }
        }
    }
    return versus;
}

} // namespace korlan
