#include "circuits.h"
#include "lapjudgement.h"
#include "laptrace.h"
#include "shippedcircuit.h"
#include "smallcircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace korlan {
namespace {

using test::DefaultCircuit;

// A straight 150 m lap falling 10 %: a car that leaves the line without its engine is above
// 12 km/h within a few seconds.
std::unique_ptr<ModGlobal> Downhill() {
    return test::StraightCircuit(test::EvenPoints(150.0), -0.1);
}

std::unique_ptr<ModGlobal> Level() {
    return test::StraightCircuit(test::EvenPoints(150.0));
}

struct JudgedLap {
    LapTrace trace;
    LapJudgement judgement;
};

JudgedLap Judge(const ModGlobal& track, Strategy strategy, int firstLapBox, const Car& car = {}) {
    const int limit = test::SliderMaximum(track);
    JudgedLap lap{TraceLap(track, strategy, firstLapBox, limit, car), {}};
    lap.judgement = JudgeLap(lap.trace, strategy, firstLapBox, car);
    return lap;
}

struct NoteCase {
    const char* name;
    std::unique_ptr<ModGlobal> (*circuit)();
    Strategy strategy;
    int firstLapBox;
    LapFault fault;
    std::string note; // empty: none
};
void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class LapNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(LapNotes, NameTheFirstFault) {
    const NoteCase& c = GetParam();
    const auto track = c.circuit();
    const JudgedLap lap = Judge(*track, c.strategy, c.firstLapBox);
    EXPECT_TRUE(lap.judgement.finishes);
    EXPECT_EQ(lap.judgement.fault, c.fault);
    EXPECT_EQ(LapNoteText(lap.judgement, Car{}), c.note);
    EXPECT_EQ(LapStopText(lap.judgement), "");
}

INSTANTIATE_TEST_SUITE_P(
    Laps, LapNotes,
    ::testing::Values(
        // The optima of the default circuit drive as a real car would.
        NoteCase{"DefaultFirstLapOptimum", DefaultCircuit, Strategy::Metres(83, 629, 1440), 1,
                 LapFault::None, ""},
        NoteCase{"DefaultFlyingOptimum", DefaultCircuit, Strategy::Metres(79, 696, 1451), 0,
                 LapFault::None, ""},
        // Creeping off the line, then a second of 200 W from 0.2 m/s.
        NoteCase{"DefaultCreepingStart", DefaultCircuit, Strategy::Metres(0, 2, 2914), 1,
                 LapFault::StartsTooSlow,
                 "The engine starts at 0.5 km/h here; the model overstates its push below 12 "
                 "km/h"},
        // Downhill the car is fast enough when the engine starts; only the start is wrong.
        NoteCase{"DownhillCoastingStart", Downhill, Strategy::Metres(0, 60, 100), 1,
                 LapFault::OffAtStandingStart,
                 "The engine is off as the car leaves the line; a standing start needs it on"},
        NoteCase{"DownhillFlyingCoast", Downhill, Strategy::Metres(0, 60, 100), 0, LapFault::None,
                 ""},
        // A flying start's first step reaches 9.16 m: a shorter first stretch never runs.
        NoteCase{"StretchThatNoStepReaches", Level, Strategy::Metres(5, 5, 5), 0, LapFault::None,
                 ""},
        // The step from about 55 m reaches past 63 m: the engine never stops.
        NoteCase{"PauseWithinAStep", Level, Strategy::Metres(60, 63, 150), 0,
                 LapFault::PauseShorterThanStep,
                 "The engine stops 3 m at 60 m within a 10.2 m step; the model counts a pause it "
                 "never makes"},
        // No pause at all is one stretch, counted as it runs.
        NoteCase{"NoPause", Level, Strategy::Metres(60, 60, 150), 0, LapFault::None, ""}),
    [](const ::testing::TestParamInfo<NoteCase>& info) { return std::string(info.param.name); });

// The pulse plan of a strategy is judged as the strategy: each of the cases above again.
TEST_P(LapNotes, SameForTheStrategysPulsePlan) {
    const NoteCase& c = GetParam();
    const auto track = c.circuit();
    const JudgedLap lap = Judge(*track, c.strategy, c.firstLapBox);
    const LapJudgement pulses =
        JudgeLap(*track, PlanOf(c.strategy), c.firstLapBox, test::SliderMaximum(*track), Car{});
    EXPECT_EQ(pulses.fault, lap.judgement.fault);
    EXPECT_EQ(pulses.where, lap.judgement.where);
    EXPECT_EQ(LapNoteText(pulses, Car{}), c.note);
}

// Every pause of a pulse plan is held to its step, not only the first.
TEST(LapJudgement, ThirdPulseAfterTooShortAPause) {
    const auto track = Level();
    const int limit = test::SliderMaximum(*track);
    const PulsePlan plan{{{0, 20}, {40, 60}, {63, 150}}};
    const LapJudgement judged = JudgeLap(*track, plan, 0, limit, Car{});
    EXPECT_EQ(judged.fault, LapFault::PauseShorterThanStep);
    EXPECT_EQ(judged.where, 60.0);
    EXPECT_EQ(judged.stretchMetres, 3.0);
    const PulsePlan held{{{0, 20}, {40, 60}, {90, 150}}};
    EXPECT_EQ(JudgeLap(*track, held, 0, limit, Car{}).fault, LapFault::None);
}

// A stretch of 1 m that a step ends in runs the engine for that whole step.
TEST(LapJudgement, StretchShorterThanItsStep) {
    const auto track = Level();
    const JudgedLap coasting = Judge(*track, Strategy::Metres(0, 0, 0), 0);
    ASSERT_GT(coasting.trace.steps.size(), 4U);
    const LapTraceStep& third = coasting.trace.steps[3];
    const int from = static_cast<int>(std::floor(third.distance));
    const Strategy blip = Strategy::Metres(0, from, from + 1);
    const JudgedLap lap = Judge(*track, blip, 0);
    ASSERT_EQ(lap.judgement.fault, LapFault::StretchShorterThanStep);
    EXPECT_EQ(lap.judgement.where, from);
    EXPECT_EQ(lap.judgement.stepMetres, coasting.trace.steps[2].speed);
    EXPECT_EQ(LapNoteText(lap.judgement, Car{}), "The engine runs 1 m at " + std::to_string(from) +
                                                     " m within a 9 m step; the "
                                                     "model counts 1 m for a whole second");
    // Ten metres hold the step.
    const Strategy longer = Strategy::Metres(0, from, from + 10);
    EXPECT_EQ(Judge(*track, longer, 0).judgement.fault, LapFault::None);
}

// The engine start speed is a floor: a start at exactly that speed keeps the rule.
TEST(LapJudgement, EngineStartSpeedIsTheLeastAllowed) {
    const auto track = DefaultCircuit();
    const Strategy creeping = Strategy::Metres(0, 2, 2914);
    const JudgedLap lap = Judge(*track, creeping, 1);
    ASSERT_EQ(lap.judgement.fault, LapFault::StartsTooSlow);
    const double start = lap.judgement.speedKmh;
    EXPECT_EQ(start, lap.trace.steps[6].speed * 3.6); // 0.158 m/s, entering the step to 2.16 m

    Car car;
    car.engineStartSpeedKmh = start;
    const LapJudgement atTheFloor = JudgeLap(lap.trace, creeping, 1, car);
    EXPECT_NE(atTheFloor.fault, LapFault::StartsTooSlow);
    car.engineStartSpeedKmh = std::nextafter(start, 100.0);
    const LapJudgement below = JudgeLap(lap.trace, creeping, 1, car);
    EXPECT_EQ(below.fault, LapFault::StartsTooSlow);
    EXPECT_EQ(LapNoteText(below, car).substr(0, 25), "The engine starts at 0.5 ");
}

struct StopCase {
    const char* name;
    std::unique_ptr<ModGlobal> (*circuit)();
    Strategy strategy;
    int firstLapBox;
    std::string stop;
    std::string stopped;
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class LapStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(LapStops, SayWhereTheCarStops) {
    const StopCase& c = GetParam();
    const auto track = c.circuit();
    const JudgedLap lap = Judge(*track, c.strategy, c.firstLapBox);
    EXPECT_FALSE(lap.judgement.finishes);
    EXPECT_EQ(LapStopText(lap.judgement), c.stop);
    EXPECT_EQ(LapStoppedText(lap.judgement), c.stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Laps, LapStops,
    ::testing::Values(
        StopCase{"DefaultCircuitStall", DefaultCircuit, Strategy::Metres(500, 1200, 2500), 1,
                 "The car stops at 995 m: this strategy does not finish the lap",
                 "stopped at 995 m"},
        StopCase{"CoastingOffTheLine", Level, Strategy::Metres(0, 0, 0), 1,
                 "The car stops at 2 m: this strategy does not finish the lap", "stopped at 2 m"},
        StopCase{"CrawlUntilTheStepTableEnds",
                 [] { return test::Make(test::SmallCircuit::CrawlToTheTableEnd); },
                 Strategy::Metres(0, 0, 0), 1,
                 "The car is still short of the line at 8 m after 131071 s: this strategy does "
                 "not finish the lap",
                 "not at the line after 131071 s"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korlan
