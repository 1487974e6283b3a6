#pragma once

#include "car.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "strategy.h"
#include "tracktables.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// Logged runs made from the lap model, on a small closed circuit: what a logger would have
// written while the car drove the plan, lap after lap.
namespace korlan::test {

// A closed loop of about 1.4 km with no symmetry, so that only one turn lays a log on it, and
// gentle hills; point 100 lies on the start line.
inline std::unique_ptr<ModGlobal> LoopCircuit() {
    auto state = std::make_unique<ModGlobal>();
    for (int k = 1; k <= PointCount; ++k) {
        const double angle = 2.0 * std::numbers::pi * (k - 1) / (PointCount - 1);
        const double radius = 200.0 * (1.0 + 0.3 * std::cos(angle) + 0.15 * std::sin(2.0 * angle));
        state->Circuit(k, 1) = 1000.0 + radius * std::cos(angle);
        state->Circuit(k, 2) = 1000.0 + radius * std::sin(angle);
        state->Circuit(k, 3) = 50.0 + 2.0 * std::sin(angle) + 1.0 * std::cos(3.0 * angle);
    }
    state->Circuit(PointCount, 1) = state->Circuit(1, 1);
    state->Circuit(PointCount, 2) = state->Circuit(1, 2);
    state->Circuit(PointCount, 3) = state->Circuit(1, 3);
    CreateTables(*state);
    return state;
}

struct RunSpec {
    Strategy strategy = Strategy::Metres(300, 650, 1000);
    int laps = 3;             // complete laps; a part of one more follows
    double hz = 1.0;          // samples a second
    double turnDegrees = 0.0; // the log's plane turned this much against the circuit's
    double shiftX = 0.0;      // and shifted, metres
    double shiftY = 0.0;
    double noise = 0.0;   // standard deviation of each position, metres
    double beginAt = 0.0; // the first sample, seconds after the standing start
    bool engineColumn = true;
    bool speedColumn = true;
    bool distances = false; // distance_m instead of lat and lon
    bool backwards = false; // the positions of the run in reverse order
    bool gpx = false;       // a GPX timed from 2026-05-01T10:00:00Z, with speeds in extensions
    unsigned seed = 1;
    // After the run the car stands this long, this far to the side of where the run ended (a
    // CSV of positions; metres east and north).
    double standSeconds = 0.0;
    double standEast = 0.0;
    double standNorth = 0.0;
};

struct MadeRun {
    std::string csv;               // or the GPX
    std::vector<double> crossings; // times the car crossed the line, from the log's first sample
    int samples = 0;
};

// Where the car is `tau` seconds into a lap of `trace`: the lap model moves at the step's speed
// for the whole second, and on past its last step.
struct LapState {
    double distance = 0.0;
    double speed = 0.0;
};
inline LapState StateAt(const LapTrace& trace, double tau) {
    const auto n = static_cast<std::size_t>(std::floor(tau));
    const std::size_t last = trace.steps.size() - 1;
    const LapTraceStep& step = trace.steps[std::min(n, last)];
    const double into = tau - step.time;
    return {step.distance + step.speed * into, step.speed};
}
inline double CrossingTime(const LapTrace& trace, double length) {
    for (std::size_t i = 1; i < trace.steps.size(); ++i) {
        if (trace.steps[i].distance >= length) {
            const LapTraceStep& before = trace.steps[i - 1];
            return before.time + (length - before.distance) / before.speed;
        }
    }
    const LapTraceStep& last = trace.steps.back();
    return last.time + (length - last.distance) / last.speed;
}

// Degrees of latitude and longitude for metres north and east near 43.25 N, 5.79 E: the radii of
// curvature of the WGS84 ellipsoid there, true to centimetres over a circuit.
inline void ToDegrees(double east, double north, double& latitude, double& longitude) {
    constexpr double Latitude0 = 43.25;
    constexpr double Longitude0 = 5.79;
    constexpr double A = 6378137.0;
    constexpr double F = 1.0 / 298.257223563;
    const double e2 = F * (2.0 - F);
    const double phi = Latitude0 * std::numbers::pi / 180.0;
    const double w = std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    const double meridian = A * (1.0 - e2) / (w * w * w);
    const double normal = A / w;
    latitude = Latitude0 + north / meridian * 180.0 / std::numbers::pi;
    longitude = Longitude0 + east / (normal * std::cos(phi)) * 180.0 / std::numbers::pi;
}

inline MadeRun MakeLoggedRun(const ModGlobal& track, const RunSpec& spec, const Car& car = Car{}) {
    const double length = track.CumDistance(PointCount);
    const int lapLimit = static_cast<int>(std::lround(length));
    std::vector<LapTrace> laps;
    std::vector<double> starts{0.0};
    // Each lap after the first starts at the speed the car crossed the line with.
    Car driven = car;
    for (int lap = 0; lap <= spec.laps; ++lap) {
        laps.push_back(TraceLap(track, spec.strategy, lap == 0 ? 1 : 0, lapLimit + 50, driven));
        const double crossing = CrossingTime(laps.back(), length);
        driven.flyingLapStartSpeed = StateAt(laps.back(), crossing).speed;
        starts.push_back(starts.back() + crossing);
    }
    const double end = starts[static_cast<std::size_t>(spec.laps)] +
                       0.5 * (starts.back() - starts[static_cast<std::size_t>(spec.laps)]);
    MadeRun made;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(spec.laps); ++k) {
        made.crossings.push_back(starts[k] - spec.beginAt);
    }
    std::mt19937 random(spec.seed);
    std::normal_distribution<double> noise(0.0, spec.noise > 0.0 ? spec.noise : 1.0);
    const double turn = spec.turnDegrees * std::numbers::pi / 180.0;
    made.csv = spec.distances ? "time_s,distance_m" : "time_s,lat,lon";
    made.csv += spec.speedColumn ? ",speed_kmh" : "";
    made.csv += spec.engineColumn ? ",engine\n" : "\n";
    std::vector<LapState> states;
    std::vector<double> times;
    for (int j = 0;; ++j) {
        const double t = spec.beginAt + j / spec.hz;
        if (t >= end) {
            break;
        }
        std::size_t lap = 0;
        while (lap + 1 < laps.size() && t >= starts[lap + 1]) {
            ++lap;
        }
        states.push_back(StateAt(laps[lap], t - starts[lap]));
        times.push_back(t - spec.beginAt);
    }
    if (spec.gpx) {
        made.csv = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n";
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        const LapState& at = spec.backwards ? states[states.size() - 1 - i] : states[i];
        if (spec.gpx) {
            const RoadPoint road = RoadAt(track, at.distance);
            double latitude = 0.0;
            double longitude = 0.0;
            ToDegrees(road.x * std::cos(turn) - road.y * std::sin(turn) + spec.shiftX,
                      road.x * std::sin(turn) + road.y * std::cos(turn) + spec.shiftY, latitude,
                      longitude);
            const double t = times[i];
            const int whole = static_cast<int>(std::floor(t));
            char point[320];
            std::snprintf(point, sizeof point,
                          "<trkpt lat=\"%.9f\" lon=\"%.9f\"><ele>%.1f</ele>"
                          "<time>2026-05-01T%02d:%02d:%06.3fZ</time><extensions><speed>%.4f"
                          "</speed></extensions></trkpt>\n",
                          latitude, longitude, road.height, 10 + whole / 3600, whole / 60 % 60,
                          (whole % 60) + (t - whole), at.speed);
            made.csv += point;
            continue;
        }
        std::string row = std::to_string(times[i]);
        char buffer[96];
        if (spec.distances) {
            std::snprintf(buffer, sizeof buffer, ",%.3f", at.distance);
            row += buffer;
        } else {
            const RoadPoint road = RoadAt(track, at.distance);
            double x = road.x * std::cos(turn) - road.y * std::sin(turn) + spec.shiftX;
            double y = road.x * std::sin(turn) + road.y * std::cos(turn) + spec.shiftY;
            if (spec.noise > 0.0) {
                x += noise(random);
                y += noise(random);
            }
            double latitude = 0.0;
            double longitude = 0.0;
            ToDegrees(x, y, latitude, longitude);
            std::snprintf(buffer, sizeof buffer, ",%.9f,%.9f", latitude, longitude);
            row += buffer;
        }
        if (spec.speedColumn) {
            std::snprintf(buffer, sizeof buffer, ",%.4f", at.speed * 3.6);
            row += buffer;
        }
        if (spec.engineColumn) {
            const Strategy& s = spec.strategy;
            row += EngineOn(at.distance, s.deactivation1, s.activation2, s.deactivation2) ? ",1"
                                                                                          : ",0";
        }
        made.csv += row + '\n';
    }
    if (spec.gpx) {
        made.csv += "</trkseg></trk></gpx>\n";
    }
    made.samples = static_cast<int>(states.size());
    if (spec.standSeconds > 0.0 && !states.empty()) {
        const RoadPoint road = RoadAt(track, states.back().distance);
        const double x = road.x * std::cos(turn) - road.y * std::sin(turn) + spec.shiftX;
        const double y = road.x * std::sin(turn) + road.y * std::cos(turn) + spec.shiftY;
        const double last = times.back();
        for (int j = 1; j / spec.hz <= spec.standSeconds; ++j) {
            double latitude = 0.0;
            double longitude = 0.0;
            const double dx = spec.noise > 0.0 ? noise(random) : 0.0;
            const double dy = spec.noise > 0.0 ? noise(random) : 0.0;
            ToDegrees(x + spec.standEast + dx, y + spec.standNorth + dy, latitude, longitude);
            char row[128];
            std::snprintf(row, sizeof row, "%.3f,%.9f,%.9f", last + j / spec.hz, latitude,
                          longitude);
            made.csv += row;
            made.csv += spec.speedColumn ? ",0" : "";
            made.csv += spec.engineColumn ? ",0\n" : "\n";
            ++made.samples;
        }
    }
    return made;
}

// The circuit as a circuit file: x in the reader's six characters (points lie between 100 and
// 9999 m), y to the centimetre, heights in tenths of a metre.
inline void WriteCircuit(const std::filesystem::path& path, const ModGlobal& track) {
    std::ofstream file(path);
    file << std::fixed;
    for (int k = 1; k <= PointCount; ++k) {
        const double x = track.Circuit(k, 1);
        file << "    " << std::setprecision(x >= 1000.0 ? 1 : 2) << std::setw(6) << x
             << std::setprecision(2) << std::setw(10) << track.Circuit(k, 2) << std::setw(10)
             << std::lround(track.Circuit(k, 3) * 10.0) << "\r\n";
    }
}

} // namespace korlan::test
