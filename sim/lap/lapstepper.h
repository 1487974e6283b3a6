#pragma once

#include "lapstep.h"
#include "modglobal.h"

#include <array>

namespace korlan {

// Where a lap stands after its newest step, for searches that branch a run at every step.
struct CarState : LapPosition {
    bool minSpeedReached = false;
};

enum class StepOutcome {
    Going,    // the lap goes on
    Finished, // the lap limit is reached and the run meets every condition
    Failed,   // stall, end of the step table, minimum speed broken or average too low
};

// The conditions a run must meet to count as an answer of the optimiser.
struct RunConditions {
    double minAverageKmh = 0.0; // AverageSpeed * 3.6 must be >= this
    double minSpeedKmh = 0.0;   // 0: none; else once StepSpeed * 3.6 >= it, no later one is < it
};

// SimulateLap's step (StepOn) on copies of the tables, judged against the conditions of an
// answer: a search gets the very doubles a run of SimulateLap gives (the optimiser's tests
// compare the two over every strategy of small circuits).
class LapStepper {
public:
    LapStepper(const ModGlobal& track, int firstLapBox, int lapLimit, RunConditions conditions,
               const Car& car = Car{});

    [[nodiscard]] CarState Start() const;
    [[nodiscard]] int lapLimit() const { return lapLimit_; }
    [[nodiscard]] const RunConditions& conditions() const { return conditions_; }
    [[nodiscard]] const StepModel& model() const { return model_; }
    [[nodiscard]] const Table<PointCount>& cumDistance() const { return cumDistance_; }
    [[nodiscard]] const Table<PointCount>& gradient() const { return gradient_; }
    [[nodiscard]] double startSpeed() const { return startSpeed_; }

    // Moves the car by one step with the engine on or off.
    StepOutcome Step(CarState& car, bool engineOn) const {
        StepOn(car, engineOn, model_, cumDistance_, gradient_);
        const double speed = car.speed;
        if (conditions_.minSpeedKmh > 0.0) {
            if (speed * 3.6 >= conditions_.minSpeedKmh) {
                car.minSpeedReached = true;
            } else if (car.minSpeedReached) {
                return StepOutcome::Failed;
            }
        }
        if (!(car.d < lapLimit_ && speed > 0)) {
            const bool finished =
                car.d >= lapLimit_ && speed > 0 && car.average * 3.6 >= conditions_.minAverageKmh;
            return finished ? StepOutcome::Finished : StepOutcome::Failed;
        }
        return car.n == StepCount ? StepOutcome::Failed : StepOutcome::Going;
    }

    // The boundaries that the next step of `car` reaches first. The last step of a lap reaches
    // every boundary left, as none lies beyond the lap limit.
    [[nodiscard]] BoundaryWindow NextWindow(const CarState& car) const {
        return StepWindow(car.d, car.d + car.speed, car.n == 1, lapLimit_);
    }

    // Whether a car that keeps its engine off from here to the lap limit surely misses the
    // minimum average. Only sure answers count: false when no bound applies.
    [[nodiscard]] bool CoastMissesAverage(const CarState& car) const;

private:
    StepModel model_;
    Table<PointCount> cumDistance_;
    Table<PointCount> gradient_;
    // Speed that no coasting car exceeds from point p on, unless it is already faster.
    std::array<double, PointCount + 1> coastSpeedCap_{};
    double coastMonotoneSpeed_ = 0.0;
    int lapLimit_ = 0;
    double startSpeed_ = 0.0;
    RunConditions conditions_;
};

} // namespace korlan
