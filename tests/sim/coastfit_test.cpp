// The coast-down fit on runs made from the car model with known values.

#include "coastdown.h"
#include "coastfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korlan::test {
namespace {

constexpr double TrueRolling = 5.2;
constexpr double TrueDrag = 0.0231;

Car TestCar() {
    Car car;
    car.massKg = 95.0;
    return car;
}

std::vector<CoastRun> MadeRuns(CoastSpec spec, int count, bool positions) {
    std::vector<CoastRun> runs;
    for (int i = 0; i < count; ++i) {
        spec.seed = 11U + static_cast<unsigned>(i);
        CoastRun run = MakeCoastDown(spec).logged;
        (positions ? run.speed : run.position).clear();
        runs.push_back(run);
    }
    return runs;
}

void ExpectWithin(const FittedValue& fitted, double truth, double share, const char* what) {
    EXPECT_NEAR(fitted.value, truth, share * truth) << what;
    EXPECT_LE(fitted.low, truth) << what;
    EXPECT_GE(fitted.high, truth) << what;
    EXPECT_LT(fitted.low, fitted.value) << what;
    EXPECT_GT(fitted.high, fitted.value) << what;
}

TEST(CoastFitTest, ThreeRunsOfSpeedsAtOneHertz) {
    const Expected<CoastFit> fit = FitCoastDown(MadeRuns(CoastSpec{}, 3, false), TestCar());
    ASSERT_TRUE(fit) << fit.error().message;
    ExpectWithin(fit.value().rollingResistance, TrueRolling, 0.03, "rolling resistance");
    ExpectWithin(fit.value().airDrag, TrueDrag, 0.10, "air drag");
    EXPECT_EQ(fit.value().runs, 3U);
    ASSERT_TRUE(fit.value().rmsSpeed);
    EXPECT_NEAR(*fit.value().rmsSpeed, 0.05, 0.01); // the noise, nothing of the model left over
    EXPECT_FALSE(fit.value().rmsPosition);
    EXPECT_FALSE(fit.value().enginePower); // no run is driven
}

TEST(CoastFitTest, ThreeRunsOfPositionsAtFiveHertz) {
    CoastSpec spec;
    spec.hz = 5.0;
    spec.positionNoise = 1.5;
    spec.startAt = 250.0;
    const Expected<CoastFit> fit = FitCoastDown(MadeRuns(spec, 3, true), TestCar());
    ASSERT_TRUE(fit) << fit.error().message;
    ExpectWithin(fit.value().rollingResistance, TrueRolling, 0.05, "rolling resistance");
    ExpectWithin(fit.value().airDrag, TrueDrag, 0.20, "air drag");
    ASSERT_TRUE(fit.value().rmsPosition);
    EXPECT_NEAR(*fit.value().rmsPosition, 1.5, 0.2);
}

// Speeds and positions together, each weighed by its own scatter; the slope each run was
// driven on enters the model; the base car's values are only the first guess.
TEST(CoastFitTest, MixedRunsOnASlopeFromAFarGuess) {
    CoastSpec spec;
    for (int metres = 0; metres < 1000; metres += 5) {
        spec.slopes.emplace_back(metres, 0.01 * std::sin(metres / 80.0));
    }
    std::vector<CoastRun> runs = MadeRuns(spec, 2, false);
    spec.hz = 5.0;
    spec.positionNoise = 1.5;
    for (const CoastRun& run : MadeRuns(spec, 2, true)) {
        runs.push_back(run);
    }
    Car guess = TestCar();
    guess.rollingResistanceN = 1.0;
    guess.airDragFactor = 0.1;
    const Expected<CoastFit> fit = FitCoastDown(runs, guess);
    ASSERT_TRUE(fit) << fit.error().message;
    ExpectWithin(fit.value().rollingResistance, TrueRolling, 0.03, "rolling resistance");
    ExpectWithin(fit.value().airDrag, TrueDrag, 0.10, "air drag");
    EXPECT_TRUE(fit.value().rmsSpeed && fit.value().rmsPosition);
}

// Stretches driven with the engine on give its power at the wheel as well.
TEST(CoastFitTest, DrivenStretchesGiveTheEnginePower) {
    std::vector<CoastRun> runs = MadeRuns(CoastSpec{}, 3, false);
    CoastSpec driven;
    driven.enginePowerW = 180.0;
    driven.fromKmh = 12.0;
    driven.toKmh = 32.0;
    for (const CoastRun& run : MadeRuns(driven, 2, false)) {
        runs.push_back(run);
    }
    const Expected<CoastFit> fit = FitCoastDown(runs, TestCar());
    ASSERT_TRUE(fit) << fit.error().message;
    ExpectWithin(fit.value().rollingResistance, TrueRolling, 0.03, "rolling resistance");
    ExpectWithin(fit.value().airDrag, TrueDrag, 0.10, "air drag");
    ASSERT_TRUE(fit.value().enginePower);
    ExpectWithin(*fit.value().enginePower, 180.0, 0.03, "engine power");
    EXPECT_EQ(fit.value().runs, 5U);
    // Without a coast-down the two resistances cannot be told from the engine.
    const Expected<CoastFit> drivenOnly = FitCoastDown({runs.begin() + 3, runs.end()}, TestCar());
    ASSERT_FALSE(drivenOnly);
    EXPECT_NE(drivenOnly.error().message.find("no coast-down"), std::string::npos);
}

// A slight steady slope taken as level: one direction is off by the slope's force (9 %), both
// together only by its square (2 %: the downhill run coasts longer and weighs a little more).
TEST(CoastFitTest, RunsBothWaysCancelASlightSlope) {
    constexpr double Slope = 0.0005;
    const auto fitOn = [](const std::vector<double>& gradients) {
        std::vector<CoastRun> runs;
        for (const double g : gradients) {
            CoastSpec spec;
            spec.speedNoise = 0.0;
            spec.slopes = {{0.0, g}};
            CoastRun run = MakeCoastDown(spec).logged;
            run.slopes.clear(); // the logger knows nothing of the slope
            runs.push_back(run);
        }
        return FitCoastDown(runs, TestCar());
    };
    const Expected<CoastFit> oneWay = fitOn({Slope});
    const Expected<CoastFit> bothWays = fitOn({Slope, -Slope});
    ASSERT_TRUE(oneWay && bothWays);
    EXPECT_NEAR(oneWay.value().rollingResistance.value, TrueRolling + 95.0 * 9.81 * Slope, 0.02);
    EXPECT_NEAR(bothWays.value().rollingResistance.value, TrueRolling, 0.03 * TrueRolling);
    EXPECT_NEAR(bothWays.value().airDrag.value, TrueDrag, 0.10 * TrueDrag);
}

TEST(CoastFitTest, RefusesRunsThatCannotTellTheTwoApart) {
    struct Case {
        const char* name;
        double fromKmh;
        double toKmh;
        const char* says;
    };
    const std::vector<Case> cases{
        {"too slow", 22.0, 7.0, "the fastest starts at "},
        {"too short", 35.0, 33.0, "the longest coasts "},
    };
    for (const Case& c : cases) {
        CoastSpec spec;
        spec.fromKmh = c.fromKmh;
        spec.toKmh = c.toKmh;
        const Expected<CoastFit> fit = FitCoastDown(MadeRuns(spec, 2, false), TestCar());
        ASSERT_FALSE(fit) << c.name;
        const std::string& message = fit.error().message;
        EXPECT_NE(message.find("needs at least one run that coasts from above 25 km/h"),
                  std::string::npos)
            << message;
        // The message says how fast or how long the best run is.
        const std::size_t says = message.find(c.says);
        ASSERT_NE(says, std::string::npos) << message;
        const double figure = std::stod(message.substr(says + std::string(c.says).size()));
        EXPECT_NEAR(figure, c.fromKmh < 25.0 ? c.fromKmh : 7.0, 1.0) << message;
    }
    const Expected<CoastFit> none = FitCoastDown({}, TestCar());
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("no coast-down"), std::string::npos);
}

// A malformed run is refused with what is wrong with it, never read past its end.
TEST(CoastFitTest, RefusesMalformedRuns) {
    const CoastRun good = MakeCoastDown(CoastSpec{}).logged;
    struct Case {
        const char* name;
        void (*spoil)(CoastRun&);
        const char* says;
    };
    const std::vector<Case> cases{
        {"a value short", [](CoastRun& run) { run.speed.pop_back(); }, "values for"},
        {"not finite", [](CoastRun& run) { run.speed[3] = std::nan(""); }, "not finite"},
        {"time back", [](CoastRun& run) { run.time[5] = run.time[3]; }, "not in order"},
        {"gap", [](CoastRun& run) { run.time.back() += 30.0; }, "more than 10 s apart"},
        {"slopes out of order",
         [](CoastRun& run) {
             run.slopes = {{5.0, 0.0}, {1.0, 0.0}};
         },
         "in order"},
    };
    for (const Case& c : cases) {
        CoastRun run = good;
        c.spoil(run);
        const Expected<CoastFit> fit = FitCoastDown({good, run}, TestCar());
        ASSERT_FALSE(fit) << c.name;
        EXPECT_EQ(fit.error().message.rfind("run 2: ", 0), 0U) << fit.error().message;
        EXPECT_NE(fit.error().message.find(c.says), std::string::npos) << fit.error().message;
    }
}

// A run the model cannot follow (the car speeds up half way, as with the engine on) is no
// coast-down: the fit says so rather than giving figures.
TEST(CoastFitTest, RefusesARunThatIsNoCoastDown) {
    CoastRun run = MakeCoastDown(CoastSpec{}).logged;
    const std::size_t half = run.speed.size() / 2;
    for (std::size_t i = half; i < run.speed.size(); ++i) {
        run.speed[i] += 0.2 * static_cast<double>(i - half);
    }
    const Expected<CoastFit> fit = FitCoastDown({run}, TestCar());
    ASSERT_FALSE(fit);
    EXPECT_NE(fit.error().message.find("negative"), std::string::npos) << fit.error().message;
}

} // namespace
} // namespace korlan::test
