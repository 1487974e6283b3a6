/*
 * Checks that PlanSwitches turns a three-boundary strategy, or a list of pulse stretches, into
 * engine switches in driving order with empty phases dropped. Each case compares a text rendering
 * of the resulting plan with an expected string and is named after its own name field.
 */
#include "switchpoints.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

// The lap length passed to every PlanSwitches call; a phase that runs to it gets no off switch, as
// "RunsToTheLine" and "ToTheLine" show.
constexpr int LapLimit = 3288;

// "on@83/0": the engine runs from 83 m on, boundary D1.
std::string Shown(const SwitchPlan& plan) {
    std::string text = plan.onAtStart ? "start on" : "start off";
    // Switches are appended in the plan's own order, so the expected strings check their order as
    // well as their content.
    for (const EngineSwitch& s : plan.switches) {
        text += std::string(", ") + (s.on ? "on@" : "off@") + std::to_string(s.distance) + "/" +
                std::to_string(s.boundary);
    }
    return text;
}

struct PlanCase {
    const char* name;
    Strategy strategy;
    const char* plan;
};
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanSwitchesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanSwitchesTest, InDrivingOrderWithoutEmptyPhases) {
    EXPECT_EQ(Shown(PlanSwitches(GetParam().strategy, LapLimit)), GetParam().plan);
}

// Phases that touch merge: {800, 800, 1440} drops the off and on at 800, leaving "start on,
// off@1440/2".
INSTANTIATE_TEST_SUITE_P(
    Strategies, PlanSwitchesTest,
    ::testing::Values(
        PlanCase{"TwoPhases", {83, 629, 1440}, "start on, off@83/0, on@629/1, off@1440/2"},
        PlanCase{"NeverOn", {0, 0, 0}, "start off"},
        PlanCase{"NoFirstPhase", {0, 629, 1440}, "start off, on@629/1, off@1440/2"},
        PlanCase{"SecondPhaseFromTheStart", {0, 0, 1440}, "start on, off@1440/2"},
        PlanCase{"PhasesTouch", {800, 800, 1440}, "start on, off@1440/2"},
        PlanCase{"NoSecondPhase", {83, 629, 629}, "start on, off@83/0"},
        PlanCase{"AllEqual", {900, 900, 900}, "start on, off@900/0"},
        PlanCase{"RunsToTheLine", {83, 629, LapLimit}, "start on, off@83/0, on@629/1"},
        PlanCase{"OnAllTheLap", {LapLimit, LapLimit, LapLimit}, "start on"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PulseCase {
    const char* name;
    std::vector<PulseStretch> stretches;
    const char* plan;
};
void PrintTo(const PulseCase& c, std::ostream* os) {
    *os << c.name;
}

class PulseSwitchesTest : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseSwitchesTest, InDrivingOrderNumberedAsTheStrategy) {
    // In these cases an on switch carries boundary 1 and an off switch carries 2, except the end
    // of a stretch that starts at 0, which carries 0.
    EXPECT_EQ(Shown(PlanSwitches(PulsePlan{GetParam().stretches}, LapLimit)), GetParam().plan);
}

INSTANTIATE_TEST_SUITE_P(
    PulsePlans, PulseSwitchesTest,
    ::testing::Values(
        PulseCase{
            "TheStrategysPlan", {{0, 83}, {629, 1440}}, "start on, off@83/0, on@629/1, off@1440/2"},
        PulseCase{"ThreePulses",
                  {{100, 200}, {900, 1000}, {2000, 2100}},
                  "start off, on@100/1, off@200/2, on@900/1, off@1000/2, on@2000/1, off@2100/2"},
        PulseCase{"ToTheLine", {{0, 50}, {3000, LapLimit}}, "start on, off@50/0, on@3000/1"},
        PulseCase{"TheWholeLap", {{0, LapLimit}}, "start on"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korlan
