// korlan-lap telemetry: the program run as a process on logged runs made from the lap model.

#include "loggedrun.h"
#include "runtool.h"
#include "testfolder.h"

#include "tracktables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace korlan::test {
namespace {

// Fixture for running the telemetry command as a process: each test gets a fresh folder holding
// the loop circuit as LOOP.CIR, and track_ holds that circuit as read back from the file, so logs
// are built on the same values the program under test will load.
class TelemetryProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestFolder("telemetry-");
        circuit_ = (folder_ / "LOOP.CIR").string();
        WriteCircuit(circuit_, *LoopCircuit());
        // The log is made on the circuit as the program reads it back.
        const auto problem = LoadCircuit(circuit_, *track_);
        // A fatal failure here makes gtest skip the test body, so no test runs against a circuit
        // that did not load.
        ASSERT_FALSE(problem) << problem->message;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Each call replaces made_, so made_ describes only the most recently written log; the file is
    // written in binary so the generated CSV or GPX bytes reach disk unchanged.
    std::string WriteLog(const std::string& name, const RunSpec& spec) {
        made_ = MakeLoggedRun(*track_, spec);
        std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << made_.csv;
        return path;
    }

    std::filesystem::path folder_;
    std::string circuit_;
    std::unique_ptr<ModGlobal> track_ = std::make_unique<ModGlobal>();
    // Expected facts about the last generated log: its CSV or GPX text, sample count and
    // line-crossing times, which the tests compare against the program's report.
    MadeRun made_;
};

// The refusal contract: exit status 2, nothing on standard output, and standard error holding the
// expected text on exactly one line, checked by requiring the first newline to be the last
// character, e.g. for "bad\n" find gives 3 and size minus one is 3.
void ExpectRefusal(const Outcome& outcome, const std::string& says) {
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find(says), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
}

TEST_F(TelemetryProgramTest, LapsOfAGpxLogBesideThePlan) {
    RunSpec spec;
    spec.gpx = true;
    spec.hz = 5.0;
    spec.turnDegrees = 75.0;
    spec.shiftX = -800.0;
    spec.shiftY = -1200.0;
    const std::string log = WriteLog("run.gpx", spec);
    const Outcome outcome = RunTool({"telemetry", log, circuit_, "--strategy", "300,650,1000"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["log"], log);
    EXPECT_EQ(json["format"], "gpx");
    EXPECT_EQ(json["samples"], made_.samples);
    EXPECT_LT(json["match"]["rms_m"].get<double>(), 0.5);
    EXPECT_NEAR(json["match"]["rotation_deg"].get<double>(), -75.0, 1.0);
    const nlohmann::json& laps = json["laps"];
    ASSERT_EQ(laps.size(), 4U);
    const nlohmann::json& first = laps[0];
    EXPECT_EQ(first["lap"], 1);
    EXPECT_EQ(first["complete"], true);
    EXPECT_EQ(first["start_time_s"], 0.0);
    EXPECT_NEAR(first["lap_time_s"].get<double>(), made_.crossings[0], 0.1);
    EXPECT_EQ(first["engine_source"], "inferred");
    ASSERT_EQ(first["engine_on"].size(), 2U);
    // The second engine interval begins near 650 m, the plan's second activation, within 30 m of
    // sampling error.
    EXPECT_NEAR(first["engine_on"][1][0].get<double>(), 650.0, 30.0);
    // Lap 1 is the plan itself, from a standing start: no differences but the sampling's.
    const nlohmann::json& versus = first["versus_plan"];
    EXPECT_EQ(versus["strategy"], nlohmann::json::array({300, 650, 1000}));
    EXPECT_NEAR(versus["lap_time_s"].get<double>(), 0.0, 0.1);
    EXPECT_NEAR(versus["plan_lap_time_s"].get<double>(), made_.crossings[0], 0.1);
    for (const char* key :
         {"deactivation1_m", "activation2_m", "deactivation2_m", "motor_distance"}) {
        EXPECT_NEAR(versus[key].get<double>(), 0.0, 30.0) << key;
    }
    // What the engine burned, and how much more than the plan: the sampling's differences but
    // the same starts.
    EXPECT_EQ(first["engine_starts"], 2);
    EXPECT_EQ(versus["engine_starts"], 0);
    EXPECT_NEAR(versus["engine_on_s"].get<double>(), 0.0, 2.0);
    EXPECT_NEAR(versus["engine_on_m"].get<double>(), 0.0, 30.0);
    // Wheel energy is 200 times the engine seconds and fuel is that energy divided by 0.5 and then
    // by 42100, e.g. 10 s on gives 2000 J and 2000 / 0.5 / 42100, about 0.095.
    EXPECT_NEAR(first["wheel_energy_j"].get<double>(), 200.0 * first["engine_on_s"].get<double>(),
                0.5);
    EXPECT_NEAR(first["fuel_burned"].get<double>(),
                first["wheel_energy_j"].get<double>() / 0.5 / 42100.0, 1e-6);
    // The tolerance is 2 s of engine time, the same as for engine_on_s, at 400 per second (200 /
    // 0.5), divided by 42100.
    EXPECT_NEAR(versus["fuel_burned"].get<double>(), 0.0, 2.0 * 400.0 / 42100.0);
    EXPECT_EQ(laps[3]["complete"], false);
    // The last lap never reaches the line, so it has no lap time to compare and the plan
    // comparison reports null instead of a number.
    EXPECT_TRUE(laps[3]["versus_plan"]["lap_time_s"].is_null());
}

// Without --strategy the plan_speed_kmh column is left empty, so every data row ends in a comma;
// with a strategy none does, and both forms give one row per logged sample under the same header.
TEST_F(TelemetryProgramTest, CsvRowsOneASample) {
    RunSpec spec;
    spec.distances = true;
    const std::string log = WriteLog("run.csv", spec);
    for (const bool planned : {false, true}) {
        std::vector<std::string> args{"telemetry", log, circuit_, "--format", "csv"};
        if (planned) {
            args.insert(args.end(), {"--strategy", "300,650,1000"});
        }
        const Outcome outcome = RunTool(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::istringstream rows(outcome.out);
        std::string row;
        std::getline(rows, row);
        EXPECT_EQ(row, "lap,time_s,distance_m,speed_kmh,engine_on,plan_speed_kmh");
        int count = 0;
        while (std::getline(rows, row)) {
            ++count;
            EXPECT_EQ(row.back() == ',', !planned) << row;
        }
        EXPECT_EQ(count, made_.samples);
    }
    // The first row: lap 1 at the line, standing, and the plan's standing start.
    const Outcome outcome =
        RunTool({"telemetry", log, circuit_, "--format", "csv", "--strategy", "300,650,1000"});
    // The newlines on both sides make this match a whole row: lap 1 at time and distance 0, with
    // the logged and planned speeds both 1.65 km/h.
    EXPECT_NE(outcome.out.find("\n1,0,0,1.65,1,1.65\n"), std::string::npos) << outcome.out;
}

// Every refusal, whether from the log, the circuit or the arguments, is checked through
// ExpectRefusal; for the bad strategy and the missing file only the message prefix is fixed.
TEST_F(TelemetryProgramTest, RefusesWithOneLine) {
    RunSpec backwards;
    backwards.backwards = true;
    const std::string reversed = WriteLog("reversed.csv", backwards);
    // made_ now describes good.csv, not the reversed log.
    const std::string good = WriteLog("good.csv", RunSpec{});
    const std::string timeless = (folder_ / "timeless.csv").string();
    std::ofstream(timeless) << "lat,lon\n43.25,5.79\n43.2501,5.79\n";
    ExpectRefusal(RunTool({"telemetry", reversed, circuit_}),
                  "log file \"" + reversed + "\": is driven the other way round the circuit");
    ExpectRefusal(RunTool({"telemetry", timeless, circuit_}),
                  "the CSV header names no time column");
    ExpectRefusal(RunTool({"telemetry", (folder_ / "none.gpx").string(), circuit_}), "log file");
    ExpectRefusal(RunTool({"telemetry", good}), "telemetry: no CIRCUIT file given");
    ExpectRefusal(RunTool({"telemetry", good, circuit_, "x"}),
                  "telemetry: unexpected argument 'x' after CIRCUIT");
    ExpectRefusal(RunTool({"telemetry", good, circuit_, "--format", "xml"}),
                  "telemetry: --format is json or csv, not 'xml'");
    ExpectRefusal(RunTool({"telemetry", good, circuit_, "--strategy", "900,100,50"}),
                  "telemetry: --strategy: ");
    // Help text goes to standard output, both for the subcommand and in the program's general
    // help.
    EXPECT_NE(RunTool({"telemetry", "--help"}).out.find("korlan-lap telemetry LOG CIRCUIT"),
              std::string::npos);
    EXPECT_NE(RunTool({"--help"}).out.find("telemetry LOG CIRCUIT"), std::string::npos);
}

} // namespace
} // namespace korlan::test
