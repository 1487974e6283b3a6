// Coast-downs and driven stretches taken from logged laps on a circuit, and the car fitted to
// them: the lap model's own laps must give back the car that drove them.

#include "coastfit.h"
#include "coastruns.h"
#include "loggedrun.h"
#include "shippedcircuit.h"

#include "runlog.h"

#include <gtest/gtest.h>

#include <vector>

namespace korlan::test {
namespace {

struct LapsCase {
    const char* name = "";
    double hz = 1.0;
    int laps = 10;
    bool shipped = false; // else the small loop
};

// Laps driven by the lap model, logged with speeds and the engine and without scatter: the fit
// holds the car's own values within its intervals and follows the laps closely.
TEST(CoastRunsTest, LoggedLapsOnTheCircuitGiveBackTheCar) {
    const auto loop = LoopCircuit();
    const auto shipped = DefaultCircuit();
    const Car car;
    for (const LapsCase& c :
         {LapsCase{"loop, ten laps at 1 Hz", 1.0, 10}, LapsCase{"loop, two laps at 10 Hz", 10.0, 2},
          LapsCase{"shipped circuit, ten laps at 1 Hz", 1.0, 10, true}}) {
        SCOPED_TRACE(c.name);
        RunSpec spec;
        spec.hz = c.hz;
        spec.laps = c.laps;
        const ModGlobal& track = c.shipped ? *shipped : *loop;
        if (c.shipped) {
            spec.strategy = Strategy::Metres(600, 1000, 1600); // the loop's plan stalls there
        }
        const Expected<RunLog> log = ReadRunLog(MakeLoggedRun(track, spec, car).csv);
        ASSERT_TRUE(log) << log.error().message;
        const Expected<LogRuns> runs = CoastRunsOf(*log, &track);
        ASSERT_TRUE(runs) << runs.error().message;
        const Expected<CoastFit> fit = FitCoastDown((*runs).runs, car);
        ASSERT_TRUE(fit) << fit.error().message;
        const FittedValue& rolling = fit.value().rollingResistance;
        const FittedValue& drag = fit.value().airDrag;
        EXPECT_LE(rolling.low, car.rollingResistanceN);
        EXPECT_GE(rolling.high, car.rollingResistanceN);
        EXPECT_LE(drag.low, car.airDragFactor);
        EXPECT_GE(drag.high, car.airDragFactor);
        EXPECT_NEAR(rolling.value, car.rollingResistanceN, 0.01 * car.rollingResistanceN);
        EXPECT_NEAR(drag.value, car.airDragFactor, 0.02 * car.airDragFactor);
        ASSERT_TRUE(fit.value().rmsSpeed && fit.value().systematicSpeed);
        EXPECT_LT(*fit.value().rmsSpeed * 3.6, 0.05);
        EXPECT_LT(*fit.value().systematicSpeed, SystematicSpeed);
    }
}

// A run the model misses for a while (a gust, a brake) leaves a residual that lasts: it is told,
// and the intervals widen with it.
TEST(CoastRunsTest, ASystematicResidualIsTold) {
    const auto loop = LoopCircuit();
    const Car car;
    RunSpec spec;
    const Expected<RunLog> log = ReadRunLog(MakeLoggedRun(*loop, spec, car).csv);
    ASSERT_TRUE(log);
    const Expected<LogRuns> runs = CoastRunsOf(*log, loop.get());
    ASSERT_TRUE(runs);
    const Expected<CoastFit> clean = FitCoastDown((*runs).runs, car);
    std::vector<CoastRun> gusty = (*runs).runs;
    for (CoastRun& run : gusty) {
        for (std::size_t i = run.speed.size() / 3; i < run.speed.size() / 2; ++i) {
            run.speed[i] -= 0.4;
        }
    }
    const Expected<CoastFit> spoilt = FitCoastDown(gusty, car);
    ASSERT_TRUE(clean && spoilt);
    EXPECT_LT(*clean.value().systematicSpeed, SystematicSpeed);
    EXPECT_GT(*spoilt.value().systematicSpeed, SystematicSpeed);
    const auto width = [](const FittedValue& v) { return v.high - v.low; };
    EXPECT_GT(width(spoilt.value().rollingResistance),
              3.0 * width(clean.value().rollingResistance));
}

} // namespace
} // namespace korlan::test
