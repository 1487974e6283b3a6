#include "lapenergy.h"
#include "laptrace.h"
#include "smallcircuits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using test::Make;
using test::SmallCircuit;

// What the trace shows, counted without LapEnergyOf's walk: the engine-on steps by their time,
// the distance each drives as the speed it enters with, and the starts as the runs of
// engine-on steps, the first one only if the car crossed the line with the engine off.
struct Counted {
    double seconds = 0.0;
    double metres = 0.0;
    int starts = 0;
};

Counted CountOver(const LapTrace& trace, bool engineOnBeforeLine) {
    Counted counted;
    int runs = 0;
    bool firstRunAtTheLine = false;
    for (std::size_t i = 1; i < trace.steps.size(); ++i) {
        const LapTraceStep& before = trace.steps[i - 1];
        const LapTraceStep& step = trace.steps[i];
        if (!step.engineOn) {
            continue;
        }
        counted.seconds += step.time - before.time;
        counted.metres += before.speed;
        const bool runStarts = i == 1 || !before.engineOn;
        if (runStarts) {
            firstRunAtTheLine = runs == 0 ? i == 1 : firstRunAtTheLine;
            ++runs;
        }
    }
    counted.starts = runs - (engineOnBeforeLine && firstRunAtTheLine ? 1 : 0);
    return counted;
}

struct EnergyCase {
    const char* name;
    SmallCircuit circuit;
    // Whole metres; a stretch past the lap limit runs the engine in the lap's last step too.
    std::vector<PulseStretch> stretches;
    int firstLapBox;
};
void PrintTo(const EnergyCase& c, std::ostream* os) {
    *os << c.name;
}

class LapEnergyCounts : public ::testing::TestWithParam<EnergyCase> {};

// The figures of a lap are a count over the steps of its own trace, with the engine off and on
// before the line, and the fuel it burns is the car's price of that count.
TEST_P(LapEnergyCounts, OverItsTrace) {
    const EnergyCase& c = GetParam();
    const auto track = Make(c.circuit);
    const int lapLimit = test::SliderMaximum(*track);
    const PulsePlan plan{c.stretches};
    Car car;
    car.engineStartEnergyJ = 3000.0;
    const LapTrace trace = TraceLap(*track, plan, c.firstLapBox, lapLimit, car);
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "engine on before the line" : "engine off before the line");
        const Counted counted = CountOver(trace, before);
        const LapEnergy energy = LapEnergyOf(trace, car, before);
        EXPECT_EQ(energy.engineOnSeconds, counted.seconds);
        EXPECT_NEAR(energy.engineOnMetres, counted.metres, 1e-9 * (1.0 + counted.metres));
        EXPECT_EQ(energy.engineStarts, counted.starts);
        EXPECT_EQ(energy.wheelEnergyJ, 200.0 * counted.seconds);
        EXPECT_DOUBLE_EQ(energy.fuelBurned,
                         (400.0 * counted.seconds + 3000.0 * counted.starts) / 42100.0);
        EXPECT_EQ(energy.engineOnAtEnd, trace.steps.back().engineOn);
        EXPECT_EQ(LapEnergyOf(*track, plan, c.firstLapBox, lapLimit, car, before), energy);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SmallCircuits, LapEnergyCounts,
    ::testing::Values(
        EnergyCase{"StandingThreePoint", SmallCircuit::Climb, {{0, 40}, {90, 140}}, 1},
        EnergyCase{"FlyingThreePoint", SmallCircuit::RollingClimb, {{0, 30}, {120, 200}}, 0},
        EnergyCase{"FlyingPulsesPastTheLine", SmallCircuit::Level, {{20, 45}, {80, 95}}, 0},
        EnergyCase{"StandingFourPulses",
                   SmallCircuit::LongClimb,
                   {{0, 30}, {60, 80}, {120, 150}, {200, 230}},
                   1},
        EnergyCase{"PulsesThatTouchAStep", SmallCircuit::Valley, {{0, 12}, {13, 20}}, 1},
        EnergyCase{"EngineToTheEnd", SmallCircuit::DownhillFinish, {{0, 50}, {100, 100000}}, 1},
        EnergyCase{"EngineAllTheWay", SmallCircuit::SteepRamp, {{0, 100000}}, 1},
        EnergyCase{"Coasting", SmallCircuit::Level, {}, 0}),
    [](const ::testing::TestParamInfo<EnergyCase>& info) { return std::string(info.param.name); });

// Hand-counted laps: the start line's own step drives nothing, so a stretch the car has left
// before its first step ends is no engine at all; a lap that ends under power hands its engine
// to the next lap, which then starts nothing at the line; a lap's figures add up over a race.
TEST(LapEnergy, TheStartLineDrivesNothingAndTheEngineCarriesOver) {
    const auto track = Make(SmallCircuit::Level);
    const int lapLimit = test::SliderMaximum(*track);
    const Car car;

    // The flying car is 9.16 m past the line after its first step, beyond [0, 1).
    const LapTrace touched = TraceLap(*track, PulsePlan{{{0, 1}}}, 0, lapLimit, car);
    ASSERT_TRUE(touched.steps.front().engineOn);
    EXPECT_EQ(LapEnergyOf(touched, car), LapEnergy{});

    // The last step reaches the lap limit, so only a stretch beyond it runs the engine there.
    const PulsePlan toTheEnd{{{0, 40}, {100, 2 * lapLimit}}};
    EXPECT_FALSE(
        LapEnergyOf(*track, PulsePlan{{{0, 40}, {100, lapLimit}}}, 1, lapLimit, car).engineOnAtEnd);
    const LapEnergy standing = LapEnergyOf(*track, toTheEnd, 1, lapLimit, car);
    EXPECT_EQ(standing.engineStarts, 2);
    EXPECT_TRUE(standing.engineOnAtEnd);
    const LapEnergy flying =
        LapEnergyOf(*track, toTheEnd, 0, lapLimit, car, standing.engineOnAtEnd);
    EXPECT_EQ(flying.engineStarts, 1);
    EXPECT_EQ(LapEnergyOf(*track, toTheEnd, 0, lapLimit, car).engineStarts, 2);

    LapEnergy race = standing;
    race += flying;
    EXPECT_EQ(race.engineOnSeconds, standing.engineOnSeconds + flying.engineOnSeconds);
    EXPECT_EQ(race.engineStarts, 3);
    EXPECT_EQ(race.engineOnMetres, standing.engineOnMetres + flying.engineOnMetres);
    EXPECT_EQ(race.fuelBurned, standing.fuelBurned + flying.fuelBurned);
    EXPECT_TRUE(race.engineOnAtEnd);
}

} // namespace
} // namespace korlan
