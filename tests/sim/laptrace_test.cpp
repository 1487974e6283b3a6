/*
 * These tests check that TraceLap drives the same lap as SimulateLap and records matching fields,
 * that LapEnergyOf counts engine use over a trace, and that the lap data CSV writes every trace
 * field back exactly. RollingCircuit supplies the shared track. Each check compares the trace
 * against an independent source: the simulation's own step table, EngineOn, Gradient and HeightAt.
 * SimulateLap takes no strategy argument, so StoreStrategy must put the strategy into the state
 * before that call.
 */
#include "circuits.h"
#include "lapdatacsv.h"
#include "lapenergy.h"
#include "lapsimulation.h"
#include "laptrace.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using test::EvenPoints;
using test::StraightCircuit;

// A straight of 100 points over 3289 m whose road rises and falls like a coastal circuit.
std::unique_ptr<ModGlobal> RollingCircuit() {
    auto state = std::make_unique<ModGlobal>();
    const std::vector<double> xs = EvenPoints(3289.0);
    for (int k = 1; k <= PointCount; ++k) {
        const double x = xs[static_cast<std::size_t>(k - 1)];
        // Column 1 holds each point's x and column 3 its height; the height term runs two full
        // sine waves over the lap, between 3 m and 21 m, with the first crest of 21 m at x = 3289
        // / 8 ≈ 411 m.
        state->Circuit(k, 1) = x;
        state->Circuit(k, 3) = 12.0 + 9.0 * std::sin(x / 3289.0 * 2.0 * std::numbers::pi * 2.0);
    }
    // Runs only after every point is filled, so the cumulative distances and gradients it builds
    // see the whole circuit.
    CreateTables(*state);
    return state;
}

struct TraceCase {
    const char* name;
    Strategy strategy;
    // 1 in the first-lap cases and 0 in the flying ones.
    int firstLapBox;
    // Metres driven before the lap counts as done; ShortLimit stops at 1000 m, well short of the
    // 3289 m circuit.
    int lapLimit;
};
// Lets gtest print a failing case by its name rather than its raw contents.
void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << c.name;
}

class TraceMatchesSimulation : public ::testing::TestWithParam<TraceCase> {};

// The trace drives the very lap SimulateLap drives: same steps, same doubles, same end.
TEST_P(TraceMatchesSimulation, StepForStep) {
    const TraceCase& c = GetParam();
    auto state = RollingCircuit();
    const LapTrace trace = TraceLap(*state, c.strategy, c.firstLapBox, c.lapLimit);
    StoreStrategy(*state, c.strategy);
    const LapRun run = SimulateLap(*state, c.firstLapBox, c.lapLimit);

    // A hard assertion, since the loop below indexes the trace by every step the simulation
    // counted.
    ASSERT_EQ(trace.steps.size(), static_cast<std::size_t>(run.steps));
    EXPECT_EQ(trace.run.steps, run.steps);
    EXPECT_EQ(trace.run.distance, run.distance);
    EXPECT_EQ(trace.run.lastPoint, run.lastPoint);
    EXPECT_EQ(trace.run.stalled, run.stalled);
    EXPECT_EQ(trace.run.stepLimitReached, run.stepLimitReached);

    // Rebuilt independently: each step lasts one second, so the distance a step reaches is the sum
    // of the earlier speeds, added in the same order so exact equality holds.
    double d = 0.0;
    for (int n = 1; n <= run.steps; ++n) {
        const LapTraceStep& step = trace.steps[static_cast<std::size_t>(n - 1)];
        ASSERT_EQ(step.step, n);
        EXPECT_EQ(step.speed, state->StepSpeed(n)) << "step " << n;
        // Step 1 is the start line at 0 s, so step n is at n − 1 s.
        EXPECT_EQ(step.time, n - 1.0);
        EXPECT_EQ(step.distance, d) << "step " << n;
        // The engine state is decided at the distance the step reaches.
        EXPECT_EQ(step.engineOn, EngineOn(d, c.strategy.deactivation1, c.strategy.activation2,
                                          c.strategy.deactivation2))
            << "step " << n;
        EXPECT_EQ(step.gradient, state->Gradient(step.point));
        EXPECT_EQ(step.height, HeightAt(*state, d));
        if (n > 1) {
            // The point a step reports starts at or before the distance reached; the start step is
            // left out.
            EXPECT_LE(state->CumDistance(step.point), d) << "step " << n;
        }
        d = d + step.speed;
    }
    // The last step's distance and point are where the simulated lap ended.
    EXPECT_EQ(trace.steps.back().distance, run.distance);
    EXPECT_EQ(trace.steps.back().point, run.lastPoint);
}

INSTANTIATE_TEST_SUITE_P(Strategies, TraceMatchesSimulation,
                         ::testing::Values(TraceCase{"NeverOnStalls", {0, 0, 0}, 1, 3289},
                                           TraceCase{"TwoPhasesFirstLap", {83, 629, 1440}, 1, 3289},
                                           TraceCase{"TwoPhasesFlying", {83, 629, 1440}, 0, 3289},
                                           TraceCase{"PhasesJoin", {1000, 1000, 2000}, 1, 3289},
                                           TraceCase{
                                               "SecondPhaseEmpty", {1500, 2000, 2000}, 0, 3289},
                                           TraceCase{"OnAllTheLap", {3289, 3289, 3289}, 1, 3289},
                                           TraceCase{"ShortLimit", {400, 500, 900}, 1, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A coast down a grade that just makes up the rolling resistance crawls on to the end of the
// step table, where the simulation gives the lap up.
TEST(TraceStepLimit, EndsWhereTheSimulationGivesUp) {
    auto state = StraightCircuit(EvenPoints(30000.0),
                                 -StepModel().rollingResistance / StepModel().slopeWeight);
    // The 30000 m limit lies beyond anything the car reaches, so only the step table's end can
    // stop the lap.
    const LapTrace trace = TraceLap(*state, {0, 0, 0}, 0, 30000);
    const LapRun run = SimulateLap(*state, 0, 30000);
    EXPECT_TRUE(trace.run.stepLimitReached);
    // Asserted, so that back() below always has a row to read.
    ASSERT_EQ(trace.steps.size(), static_cast<std::size_t>(StepCount));
    EXPECT_EQ(trace.steps.back().speed, state->StepSpeed(StepCount));
    EXPECT_EQ(trace.run.distance, run.distance);
}

// A start with A2 = 0 has the engine on from the line although D1 is 0.
TEST(TraceStart, EngineStateAtTheStartLine) {
    auto state = RollingCircuit();
    // Activation at 0 turns the engine on at the line; with activation at 10 it stays off there.
    EXPECT_TRUE(TraceLap(*state, {0, 0, 500}, 1, 3289).steps.front().engineOn);
    EXPECT_FALSE(TraceLap(*state, {0, 10, 500}, 1, 3289).steps.front().engineOn);
    const LapTraceStep start = TraceLap(*state, {83, 629, 1440}, 1, 3289).steps.front();
    EXPECT_TRUE(start.engineOn);
    EXPECT_EQ(start.distance, 0.0);
    EXPECT_EQ(start.point, 1);
    // The start step reports point 1 with zero gradient and the first point's surveyed height.
    EXPECT_EQ(start.gradient, 0.0);
    EXPECT_EQ(start.height, state->Circuit(1, 3));
}

// A made-up trace: step i + 1 drives `metres[i]` to get where it is (0 for the start line), with
// the engine as `engine[i]` says ('1' on); the line itself may show the engine on.
LapTrace MadeUpTrace(const std::string& engine, const std::vector<double>& metres) {
    // Only step, time, distance and engine state are set; every other field keeps its default.
    LapTrace trace;
    double distance = 0.0;
    for (std::size_t i = 0; i < engine.size(); ++i) {
        distance += metres[i];
        trace.steps.push_back({.step = static_cast<int>(i) + 1,
                               .time = static_cast<double>(i),
                               .distance = distance,
                               .engineOn = engine[i] == '1'});
    }
    return trace;
}

// The engine-on seconds, metres and starts are a count over the steps after the line; the line
// is crossed with the engine off unless told otherwise, whatever its own step shows.
TEST(LapEnergyOfTrace, CountsTheEngineOnStepsAndStarts) {
    struct BurnCase {
        std::string engine;
        bool onAtTheLine;
        int seconds;
        double metres;
        int starts;
    };
    // Step 1 drives nothing; for "0110000" steps 2 and 3 are on, giving 2 s, 9.0 + 9.5 = 18.5 m
    // and one start.
    const std::vector<double> metres{0.0, 9.0, 9.5, 10.0, 10.5, 11.0, 10.0};
    for (const BurnCase& c :
         {BurnCase{"0000000", false, 0, 0.0, 0}, BurnCase{"1000000", false, 0, 0.0, 0},
          BurnCase{"0110000", false, 2, 18.5, 1}, BurnCase{"1110000", true, 2, 18.5, 0},
          BurnCase{"0110110", false, 4, 40.0, 2}, BurnCase{"0011111", true, 5, 51.0, 1},
          BurnCase{"0101010", false, 3, 30.0, 3}}) {
        SCOPED_TRACE(c.engine + (c.onAtTheLine ? ", on at the line" : ""));
        Car car;
        car.engineStartEnergyJ = 1500.0;
        const LapEnergy burn = LapEnergyOf(MadeUpTrace(c.engine, metres), car, c.onAtTheLine);
        EXPECT_EQ(burn.engineOnSeconds, c.seconds);
        EXPECT_DOUBLE_EQ(burn.engineOnMetres, c.metres);
        EXPECT_EQ(burn.engineStarts, c.starts);
        // The default car is expected to put 200 J at the wheel for each engine-on second.
        EXPECT_EQ(burn.wheelEnergyJ, 200.0 * c.seconds);
        // For "0110000": (400 / 0.5 + 1500 × 1) / 42100 = 2300 / 42100 ≈ 0.0546.
        EXPECT_DOUBLE_EQ(burn.fuelBurned, (200.0 * c.seconds / 0.5 + 1500.0 * c.starts) / 42100.0);
    }
}

struct HeightCase {
    double d;
    double height;
};

TEST(HeightAt, StraightBetweenTheSurveyedPoints) {
    // Points every 10 m, each 0.5 m above the one before: the road rises 5 cm a metre.
    std::vector<double> xs;
    for (int k = 0; k < PointCount; ++k) {
        xs.push_back(10.0 * k);
    }
    // With 0.5 m of rise every 10 m, a gradient of 0.05 matches the points.
    const auto state = StraightCircuit(xs, 0.05);
    const double lap = state->CumDistance(PointCount);
    const double top = state->Circuit(PointCount, 3);
    // Distances before the start clamp to the first height and those past the lap to the last.
    for (const HeightCase c : {HeightCase{-3.0, 0.0}, HeightCase{0.0, 0.0},
                               HeightCase{state->CumDistance(2), state->Circuit(2, 3)},
                               HeightCase{state->CumDistance(51), state->Circuit(51, 3)},
                               HeightCase{lap, top}, HeightCase{lap + 25.0, top}}) {
        EXPECT_DOUBLE_EQ(HeightAt(*state, c.d), c.height) << "d = " << c.d;
    }
    // Halfway between two points the height is their mean, so the height is interpolated linearly.
    const double middle = (state->CumDistance(10) + state->CumDistance(11)) / 2.0;
    EXPECT_DOUBLE_EQ(HeightAt(*state, middle),
                     (state->Circuit(10, 3) + state->Circuit(11, 3)) / 2.0);
}

// ---- Lap data CSV ------------------------------------------------------------------------

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    // A trailing separator yields no empty last field, so a row ending in a comma fails the field
    // count.
    while (std::getline(in, field, separator)) {
        fields.push_back(field);
    }
    return fields;
}

double ReadDouble(const std::string& text) {
    double value = 0.0;
    // from_chars must read the whole field and give back the exact double, so the CSV text
    // round-trips without loss.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(problem, std::errc()) << text;
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return value;
}

TEST(LapDataCsv, EveryRowReadsBackToTheTrace) {
    auto state = RollingCircuit();
    const LapTrace trace = TraceLap(*state, {83, 629, 1440}, 1, 3289);
    std::istringstream csv(LapDataCsv(trace));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, "step,time_s,distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient");
    std::size_t rows = 0;
    while (std::getline(csv, line)) {
        // Fails as soon as the CSV has more rows than the trace, before any read past its end.
        ASSERT_LT(rows, trace.steps.size());
        const LapTraceStep& step = trace.steps[rows++];
        const std::vector<std::string> fields = Split(line, ',');
        ASSERT_EQ(fields.size(), 9U) << line;
        EXPECT_EQ(fields[0], std::to_string(step.step));
        EXPECT_EQ(ReadDouble(fields[1]), step.time);
        EXPECT_EQ(ReadDouble(fields[2]), step.distance);
        EXPECT_EQ(ReadDouble(fields[3]), step.speed);
        // The km/h column must equal speed × 3.6 computed the same way, down to the last bit.
        EXPECT_EQ(ReadDouble(fields[4]), step.speed * 3.6);
        EXPECT_EQ(fields[5], step.engineOn ? "1" : "0");
        EXPECT_EQ(fields[6], std::to_string(step.point));
        EXPECT_EQ(ReadDouble(fields[7]), step.height);
        EXPECT_EQ(ReadDouble(fields[8]), step.gradient);
    }
    EXPECT_EQ(rows, trace.steps.size());
}

TEST(LapDataCsv, ShortestTextAndARunColumn) {
    auto state = StraightCircuit(EvenPoints(3289.0));
    const LapTrace trace = TraceLap(*state, {0, 0, 0}, 1, 3289);
    std::string text;
    {
        // The inner block ends TextBuffer's lifetime before text is read.
        TextBuffer out(text);
        // true adds the leading run column, and 7 below is the run number written on every row.
        WriteLapDataHeader(out, true);
        WriteLapDataRows(out, trace, 7);
    }
    std::istringstream csv(text);
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line,
              "run,step,time_s,distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient");
    std::getline(csv, line);
    // Numbers take their shortest form ("0" for time and distance); 0.4583333333333333 × 3.6 gives
    // 1.65.
    EXPECT_EQ(line, "7,1,0,0,0.4583333333333333,1.65,0,1,0,0");
    std::getline(csv, line);
    // Step 2's distance is step 1's speed, since each step lasts one second.
    EXPECT_EQ(line, "7,2,1,0.4583333333333333,0.40828619900173607,1.4698303164062498,0,1,0,0");
}

} // namespace
} // namespace korlan
