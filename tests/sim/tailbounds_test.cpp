#include "circuits.h"
#include "coastfloor.h"
#include "engineenvelope.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "smallcircuits.h"
#include "tailbounds.h"
#include "trackprofile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// The bounds the optimiser cuts its search with claim that runs fail; each claim is checked here
// by running the very laps it is about, on circuits whose slopes make the claims hard.
namespace korlan {
namespace {

enum class Shape {
    Level,
    Rolling,   // waves of about 2 % either way, like the default circuit's
    Valley,    // 3 % down to the middle and up again
    SteepRamp, // level but for a 25 % ramp in the middle, too steep for the engine's regime
    Castellet, // the default circuit, scaled to the length
};

struct BoundsCase {
    std::string name;
    Shape shape;
    double length; // metres
    int firstLapBox;
    double minSpeedKmh;
    double minAverageKmh;
};

void PrintTo(const BoundsCase& c, std::ostream* out) {
    *out << c.name;
}

std::unique_ptr<ModGlobal> MakeCircuit(const BoundsCase& c) {
    const double length = c.length;
    switch (c.shape) {
    case Shape::Level:
        return test::ProfileCircuit(length, [](double) { return 0.0; });
    case Shape::Rolling:
        return test::ProfileCircuit(length, [length](double x) {
            const double wave = length / 6.0;
            return 0.02 * wave / (2.0 * 3.14159265358979) *
                   std::sin(2.0 * 3.14159265358979 * x / wave);
        });
    case Shape::Valley:
        return test::ProfileCircuit(length,
                                    [length](double x) { return 0.03 * std::abs(x - length / 2); });
    case Shape::SteepRamp:
        return test::ProfileCircuit(length, [length](double x) {
            return 0.25 * std::clamp(x - 0.48 * length, 0.0, 0.04 * length);
        });
    case Shape::Castellet:
        return test::ScaledCircuit(
            std::filesystem::path(KORLAN_SOURCE_DIR) / "data" / "CASTEL99.CIR", length / 3288.0);
    }
    return nullptr;
}

int LapLimit(const ModGlobal& state) {
    return static_cast<int>(std::lround(LapLength(state)));
}

// Whether a car that coasts on from `car` finishes the lap under the stepper's conditions.
bool CoastFinishes(const LapStepper& stepper, CarState car) {
    for (;;) {
        const StepOutcome outcome = stepper.Step(car, false);
        if (outcome != StepOutcome::Going) {
            return outcome == StepOutcome::Finished;
        }
    }
}

// States of laps run under random strategies: the cars a search meets, first bursts short and
// long, restarts slow (the engine's kick) and fast.
std::vector<CarState> SampledStates(const LapStepper& stepper, int strategies, int every) {
    std::mt19937 random(7);
    const int limit = stepper.lapLimit();
    std::vector<CarState> states;
    for (int i = 0; i < strategies; ++i) {
        const int d1 =
            std::uniform_int_distribution<int>(0, i % 3 == 0 ? limit / 10 : limit)(random);
        const int a2 = std::uniform_int_distribution<int>(d1, limit)(random);
        const int d2 = std::uniform_int_distribution<int>(a2, limit)(random);
        CarState car = stepper.Start();
        for (int step = 0;; ++step) {
            if (step % every == i % every) {
                states.push_back(car);
            }
            const bool on = EngineOn(car.d + car.speed, d1, a2, d2);
            if (stepper.Step(car, on) != StepOutcome::Going) {
                break;
            }
        }
    }
    return states;
}

class TailBoundsTest : public ::testing::TestWithParam<BoundsCase> {
protected:
    void SetUp() override {
        const BoundsCase& c = GetParam();
        track_ = MakeCircuit(c);
        ASSERT_NE(track_, nullptr);
        stepper_ = std::make_unique<LapStepper>(*track_, c.firstLapBox, LapLimit(*track_),
                                                RunConditions{c.minAverageKmh, c.minSpeedKmh});
        bounds_ = std::make_unique<TailBounds>(*stepper_);
        states_ = SampledStates(*stepper_, 40, 5);
    }

    std::unique_ptr<ModGlobal> track_;
    std::unique_ptr<LapStepper> stepper_;
    std::unique_ptr<TailBounds> bounds_;
    std::vector<CarState> states_;
};

TEST_P(TailBoundsTest, CoastFailsOnlyWhereTheCoastFails) {
    int claims = 0;
    for (const CarState& car : states_) {
        if (bounds_->CoastFails(car)) {
            ++claims;
            ASSERT_FALSE(CoastFinishes(*stepper_, car))
                << "d " << car.d << ", speed " << car.speed << ", step " << car.n;
        }
    }
    EXPECT_GT(claims, 0);
}

// Every stop of a burst before the least stop it is given (a smaller Deactivation2) is followed
// by a coast that fails: the search may skip them all.
TEST_P(TailBoundsTest, NoBurstStopsUsefullyBeforeItsLeastStop) {
    int bounded = 0;
    for (std::size_t i = 0; i < states_.size(); i += 3) {
        const std::optional<std::int64_t> least = bounds_->LeastStop(states_[i]);
        if (!least) {
            continue;
        }
        ++bounded;
        CarState car = states_[i];
        for (int step = 0; step < 250; ++step) {
            const auto deactivation2 = static_cast<std::int64_t>(std::floor(car.d)) + 1;
            if ((*least == TailBounds::NoStop || deactivation2 < *least) &&
                !bounds_->CoastFails(car)) {
                ASSERT_FALSE(CoastFinishes(*stepper_, car))
                    << "burst from d " << states_[i].d << " at speed " << states_[i].speed
                    << " stopped at d " << car.d << " before its least stop " << *least;
            }
            if (car.d + car.speed >= stepper_->lapLimit() ||
                stepper_->Step(car, true) != StepOutcome::Going) {
                break;
            }
        }
    }
    if (GetParam().shape != Shape::SteepRamp) {
        EXPECT_GT(bounded, 0);
    }
}

TEST_P(TailBoundsTest, BurstsKeepUnderTheEnvelope) {
    const TrackProfile profile(stepper_->cumDistance(), stepper_->gradient());
    const EngineEnvelope envelope = EngineEnvelope::Build(
        profile, stepper_->model(), stepper_->lapLimit(), stepper_->startSpeed());
    if (GetParam().shape == Shape::SteepRamp) {
        EXPECT_FALSE(envelope.usable()); // the ramp takes a car under power below the regime
        return;
    }
    ASSERT_TRUE(envelope.usable());
    const auto cell = [](double d) { return static_cast<int>(d / EngineEnvelope::Spacing); };
    for (std::size_t i = 0; i < states_.size(); i += 2) {
        CarState car = states_[i];
        if (car.speed < envelope.lowest() || car.speed > envelope.Cap(cell(car.d))) {
            continue;
        }
        while (stepper_->Step(car, true) == StepOutcome::Going) {
            ASSERT_LE(car.speed, envelope.Cap(cell(car.d)))
                << "burst from d " << states_[i].d << " at speed " << states_[i].speed;
        }
    }
}

// Anywhere on the lap, at any speed under the floor: the coast stalls or breaks the minimum
// speed, for a car that has reached it.
TEST_P(TailBoundsTest, FloorsHoldAtAnyPlace) {
    const TrackProfile profile(stepper_->cumDistance(), stepper_->gradient());
    const LapStepper coaster(*track_, GetParam().firstLapBox, stepper_->lapLimit(),
                             RunConditions{0.0, GetParam().minSpeedKmh});
    std::mt19937 random(11);
    for (const double minSpeedKmh : {0.0, GetParam().minSpeedKmh}) {
        const CoastFloor floor =
            CoastFloor::Build(profile, stepper_->model(), stepper_->lapLimit(), minSpeedKmh);
        int claims = 0;
        for (int i = 0; i < 400; ++i) {
            const double d =
                std::uniform_real_distribution<double>(0.0, stepper_->lapLimit())(random);
            const double top = floor.At(d);
            if (!(top > 0.0)) {
                continue;
            }
            ++claims;
            const double below = std::uniform_real_distribution<double>(0.0, 1.0)(random);
            for (const double speed : {top * below, top - 1e-6}) {
                if (speed <= minSpeedKmh / 3.6) {
                    continue;
                }
                CarState car;
                car.d = d;
                car.speed = speed;
                car.n = 2;
                car.p = profile.PointAt(d);
                car.minSpeedReached = minSpeedKmh > 0.0;
                ASSERT_FALSE(CoastFinishes(coaster, car))
                    << "min speed " << minSpeedKmh << ", d " << d << ", speed " << speed
                    << " under the floor " << top;
            }
        }
        EXPECT_GT(claims, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, TailBoundsTest,
    ::testing::Values(
        BoundsCase{"LevelFirstLap", Shape::Level, 3000.0, 1, 0.0, 25.0},
        BoundsCase{"LevelFlyingMinSpeed", Shape::Level, 3000.0, 0, 15.0, 25.0},
        BoundsCase{"RollingFirstLapMinSpeed", Shape::Rolling, 2500.0, 1, 15.0, 25.0},
        BoundsCase{"ValleyFlyingLap", Shape::Valley, 2000.0, 0, 0.0, 30.0},
        BoundsCase{"ValleyFirstLapMinSpeed", Shape::Valley, 2000.0, 1, 20.0, 0.0},
        BoundsCase{"SteepRampFirstLap", Shape::SteepRamp, 1500.0, 1, 0.0, 25.0},
        BoundsCase{"CastelletFirstLap", Shape::Castellet, 3288.0, 1, 0.0, 25.0},
        BoundsCase{"CastelletFlyingMinSpeed", Shape::Castellet, 3288.0, 0, 15.0, 25.0},
        BoundsCase{"LongCastelletMinSpeed", Shape::Castellet, 12000.0, 1, 15.0, 25.0}),
    [](const ::testing::TestParamInfo<BoundsCase>& info) { return info.param.name; });

// Bounds that claim nothing leave every run to the search.
TEST(TailBoundsDefaultTest, ClaimsNothing) {
    const TailBounds none;
    CarState car;
    car.d = 10.0;
    car.speed = 0.01;
    car.n = 900;
    EXPECT_FALSE(none.CoastFails(car));
    EXPECT_FALSE(none.LeastStop(car).has_value());
}

// Coasts that finish, from every first burst of a lap from the line, on short climbs whose
// waves make the floor rise and fall from cell to cell: no state of theirs is under a floor.
TEST(CoastFloorTest, NoFinishingCoastFailsOnTheWay) {
    for (const test::SmallCircuit circuit :
         {test::SmallCircuit::LongClimb, test::SmallCircuit::Climb,
          test::SmallCircuit::RollingClimb}) {
        const auto track = test::Make(circuit);
        const int lapLimit = test::SliderMaximum(*track);
        for (const int firstLapBox : {1, 0}) {
            for (const double minSpeedKmh : {0.0, 15.0, 20.0, 25.0}) {
                const LapStepper stepper(*track, firstLapBox, lapLimit,
                                         RunConditions{0.0, minSpeedKmh});
                const TailBounds bounds(stepper);
                CarState burst = stepper.Start();
                do {
                    std::vector<CarState> coast{burst};
                    CarState car = burst;
                    StepOutcome outcome = StepOutcome::Going;
                    while ((outcome = stepper.Step(car, false)) == StepOutcome::Going) {
                        coast.push_back(car);
                    }
                    if (outcome != StepOutcome::Finished) {
                        continue;
                    }
                    for (const CarState& state : coast) {
                        ASSERT_FALSE(bounds.CoastFails(state))
                            << "min speed " << minSpeedKmh << ", first lap box " << firstLapBox
                            << ", burst of " << burst.n - 1 << " steps, d " << state.d << ", speed "
                            << state.speed;
                    }
                } while (stepper.Step(burst, true) == StepOutcome::Going);
            }
        }
    }
}

// The floor is not only sound but close: on a level lap it lies within a few tenths of a metre
// per second of the least speed that coasts to the end, found by running coasts.
TEST(CoastFloorTest, LiesCloseUnderTheLeastFinishingSpeed) {
    const auto track = test::ProfileCircuit(3000.0, [](double) { return 0.0; });
    const LapStepper stepper(*track, 0, 3000, RunConditions{});
    const TrackProfile profile(stepper.cumDistance(), stepper.gradient());
    const CoastFloor floor = CoastFloor::Build(profile, stepper.model(), 3000, 0.0);
    for (const double d : {2990.0, 2900.0, 2500.0, 1500.0}) {
        double lo = 0.0;
        double hi = 60.0;
        while (hi - lo > 1e-4) {
            const double speed = 0.5 * (lo + hi);
            CarState car;
            car.d = d;
            car.speed = speed;
            car.n = 2;
            car.p = profile.PointAt(d);
            (CoastFinishes(stepper, car) ? hi : lo) = speed;
        }
        EXPECT_LE(floor.At(d), lo) << d;
        EXPECT_GE(floor.At(d), lo - 0.6) << d;
    }
}

} // namespace
} // namespace korlan
