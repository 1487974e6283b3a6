#pragma once

#include "car.h"
#include "expected.h"
#include "modglobal.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korlan {

// A circuit's road as the lap model drives it: in steps of one second, each taking the slope of
// the last point passed (StepOn); a lap ends where a step reaches `lap` metres, and the next
// begins at the line at the speed it ended with. `round` is the lap and the way back to its line
// (which the lap model does not drive), metres: the distance from one line to the next.
struct LapRoad {
    Table<PointCount> cumDistance;
    Table<PointCount> gradient;
    double lap = 0.0;
    double round = 0.0;
};

// One coast-down as logged: the car rolling with the engine off, samples in time order; or a
// stretch driven with the engine on, which fits the engine's power at the wheel as well.
struct CoastRun {
    std::vector<double> time;     // seconds
    std::vector<double> speed;    // m/s per sample; empty when the run is fitted on positions
    std::vector<double> position; // metres along the road per sample, used when `speed` is empty
    // The road's slope, rise over horizontal run, by distance along the road: pairs of a
    // distance (rising) and the slope there, straight between them and as at the nearest
    // beyond them; level without any. The model takes it where the model's car is, never where
    // a scattered sample lies.
    std::vector<std::pair<double, double>> slopes;
    double startPosition = 0.0; // metres along the road at the first sample of a run of speeds
    bool engine = false;        // the engine runs throughout, at its full power
    // A run on a circuit is driven as the lap model drives it, on `road` instead of `slopes`:
    // its steps start at `stepsFrom` seconds (at or before the first sample, on the lap's own
    // second), where a run of speeds is at `startPosition`; `startPosition` counts from a line.
    std::shared_ptr<const LapRoad> road;
    double stepsFrom = 0.0;
};

// A fitted value and its 95 % interval.
struct FittedValue {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// The fitted model's car over one run, at each of the run's samples.
struct FittedRun {
    std::size_t run = 0;          // its place among the runs given to the fit
    std::vector<double> speed;    // m/s
    std::vector<double> position; // metres along the road
};

struct CoastFit {
    FittedValue rollingResistance;          // N
    FittedValue airDrag;                    // N per (m/s)²
    std::optional<FittedValue> enginePower; // W at the wheel, when a run is driven
    std::size_t runs = 0;
    std::size_t samples = 0;
    std::optional<double> rmsSpeed;    // m/s, over the runs fitted on speeds
    std::optional<double> rmsPosition; // metres, over the runs fitted on positions
    int iterations = 0;
    std::vector<FittedRun> fitted; // the runs counted, in the order given
    // The part of the speed residual that lasts, averaged over SystematicWindow, root mean
    // square in m/s: above SystematicSpeed the runs do not follow the model and the intervals
    // are too narrow.
    std::optional<double> systematicSpeed;
};

inline constexpr double SystematicWindow = 5.0;      // seconds
inline constexpr double SystematicSpeed = 0.3 / 3.6; // m/s

// A run counts when it coasts at least this long; one of them must start above
// CalibrationSpeedKmh for the rolling resistance and the air drag to part.
inline constexpr double ShortestCoast = 20.0;       // seconds
inline constexpr double ShortestDrive = 5.0;        // seconds, a stretch with the engine on
inline constexpr double CalibrationSpeedKmh = 25.0; // km/h
// Samples of a run lie at most this far apart: a longer gap is a pause of the logger.
inline constexpr double LongestSampleGap = 10.0; // seconds

// The rolling resistance and the air drag that make the car model, m dv/dt = -R - k v² - m g G
// (plus P / v while the engine runs, with the engine power P fitted too when a run is driven),
// integrated from each run's first sample (with a free start speed, and a free start position
// for a run of positions), follow the logged speeds or positions of all the runs best, by
// damped Gauss-Newton on the trajectories; the mass and gravity are `car`'s, its R, k and P the
// first guess; a run on a circuit (CoastRun::road) is stepped as the lap model steps instead.
// The intervals come from the fit's Jacobian. An Error, in one line, when a run is
// malformed (values that do not match its times, times that go back or leave a gap longer than
// LongestSampleGap, numbers that are not finite), when no run is long and fast enough, or when
// the fit does not settle.
Expected<CoastFit> FitCoastDown(const std::vector<CoastRun>& runs, const Car& car);

// `base` with the fitted rolling resistance and air drag, named "<name> (calibrated)" (the
// name shortened to fit a car file's 100 characters; a name so marked keeps its mark once).
Car CalibratedCar(const Car& base, const CoastFit& fit);

} // namespace korlan
