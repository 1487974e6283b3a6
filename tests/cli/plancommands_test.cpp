// Every lap command takes a plan file in place of a circuit file: its answers are those of the
// same command spelt out with the plan's circuit file, car and settings.

#include "carfile.h"
#include "hillscircuit.h"
#include "planfile.h"
#include "runtool.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace korlan {
namespace {

namespace fs = std::filesystem;

// The line without the keys that differ from run to run or name the file given.
std::string Steady(const std::string& line) {
    // Removes each "seconds" or "file" key with its value and the ", " after it. For example,
    // {"a": 1, "seconds": 0.25, "b": 2} becomes {"a": 1, "b": 2}. Both lines are stripped the same
    // way, so any separator left behind matches on both sides.
    static const std::regex varying(R"re("(seconds|file)": ("[^"]*"|[^,}]*)(, )?)re");
    return std::regex_replace(line, varying, "");
}

// SetUp writes the circuit, a car file and a plan into a fresh folder. The plan carries the
// circuit's text, the same car, a strategy in metres and a flying lap. Its race settings match the
// spelled-out options: 3 laps, 20 km/h average, 10 km/h minimum speed.
class PlanCommands : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = test::TestFolder("plan-commands");
        circuit_ = (folder_ / "HILLS.CIR").string();
        car_ = (folder_ / "car.json").string();
        plan_ = (folder_ / "team.korlan").string();
        test::WriteHillsCircuit(circuit_);
        Plan plan;
        plan.name = "team";
        plan.circuitName = "HILLS";
        plan.circuitText = test::ReadAll(circuit_);
        plan.car.name = "Heavy";
        plan.car.massKg = 95.0;
        plan.strategy = Strategy::Metres(20, 60, 120);
        plan.firstLap = false;
        plan.race = {3, 20.0, 10.0};
        // Both writers return an empty optional on success; any error stops SetUp before a test
        // runs.
        ASSERT_FALSE(WriteCarFile(car_, plan.car, false).has_value());
        ASSERT_FALSE(WritePlanFile(plan_, plan, false).has_value());
    }

    fs::path folder_;
    std::string circuit_;
    std::string car_;
    std::string plan_;
};

// name becomes the test's name; the two argument lists must give the same answer.
struct Equality {
    const char* name;
    std::vector<std::string> withPlan;   // PLAN stands for the plan file
    std::vector<std::string> spelledOut; // CIRCUIT and CAR for its circuit and car files
};

class PlanEquality : public PlanCommands, public ::testing::WithParamInterface<Equality> {};

TEST_P(PlanEquality, GivesTheSpelledOutAnswer) {
    // Replaces each placeholder with its file. DEFAULT is the default car file in the source tree,
    // named by the KORLAN_SOURCE_DIR macro.
    const auto named = [this](std::vector<std::string> args) {
        for (std::string& arg : args) {
            arg = arg == "PLAN"      ? plan_
                  : arg == "CIRCUIT" ? circuit_
                  : arg == "CAR"     ? car_
                  : arg == "DEFAULT" ? std::string(KORLAN_SOURCE_DIR "/data/default-car.json")
                                     : arg;
        }
        return args;
    };
    const test::Outcome withPlan = test::RunTool(named(GetParam().withPlan));
    const test::Outcome spelledOut = test::RunTool(named(GetParam().spelledOut));
    // The spelled-out command must succeed first. Otherwise two matching failures would pass as
    // equal.
    ASSERT_EQ(spelledOut.status, 0) << spelledOut.err;
    EXPECT_EQ(withPlan.status, spelledOut.status) << withPlan.err;
    EXPECT_FALSE(spelledOut.out.empty());
    // Only the keys that vary from run to run or name the file are dropped before comparing.
    EXPECT_EQ(Steady(withPlan.out), Steady(spelledOut.out));
}

// A --car given with the plan takes the place of the plan's car, so "simulate_another_car" matches
// the circuit run with the default car. The plan's strategy and flying lap are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanEquality,
    ::testing::Values(Equality{"simulate_the_plans_lap",
                               {"simulate", "PLAN"},
                               {"simulate", "CIRCUIT", "--car", "CAR", "--flying", "20,60,120"}},
                      Equality{"simulate_given_strategies",
                               {"simulate", "PLAN", "--format", "summary", "0,0,180", "30,70,130"},
                               {"simulate", "CIRCUIT", "--format", "summary", "--car", "CAR",
                                "--flying", "0,0,180", "30,70,130"}},
                      Equality{"simulate_another_car",
                               {"simulate", "PLAN", "--car", "DEFAULT"},
                               {"simulate", "CIRCUIT", "--flying", "20,60,120"}},
                      Equality{"optimise",
                               {"optimise", "PLAN"},
                               {"optimise", "CIRCUIT", "--car", "CAR", "--flying", "--min-average",
                                "20", "--min-speed", "10"}},
                      Equality{"optimise_with_options",
                               {"optimise", "PLAN", "--min-average", "25"},
                               {"optimise", "CIRCUIT", "--car", "CAR", "--flying", "--min-average",
                                "25", "--min-speed", "10"}},
                      Equality{
                          "front",
                          {"front", "PLAN"},
                          {"front", "CIRCUIT", "--car", "CAR", "--flying", "--min-speed", "10"}},
                      Equality{"race",
                               {"race", "PLAN"},
                               {"race", "CIRCUIT", "--car", "CAR", "--laps", "3", "--min-average",
                                "20", "--min-speed", "10"}},
                      Equality{"race_with_options",
                               {"race", "PLAN", "--laps", "2"},
                               {"race", "CIRCUIT", "--car", "CAR", "--laps", "2", "--min-average",
                                "20", "--min-speed", "10"}},
                      Equality{"circuit", {"circuit", "PLAN"}, {"circuit", "CIRCUIT"}}),
    [](const ::testing::TestParamInfo<Equality>& info) { return std::string(info.param.name); });

TEST_F(PlanCommands, ABrokenPlanIsRefusedWithOneLine) {
    std::string text = test::ReadAll(plan_);
    // The text "korlan_plan": 1 is 16 characters long with its quotes, colon and space, so exactly
    // that is replaced by version 7.
    text.replace(text.find("\"korlan_plan\": 1"), 16, "\"korlan_plan\": 7");
    const std::string newer = (folder_ / "newer.korlan").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool runs.
    std::ofstream(newer, std::ios::binary) << text;
    const test::Outcome outcome = test::RunTool({"optimise", newer});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "korlan-lap: plan file \"" + newer +
                               "\": version 7 is newer than this program reads (up to 1); open it "
                               "with a newer Korlan\n");
    EXPECT_TRUE(outcome.out.empty());
}

} // namespace
} // namespace korlan
