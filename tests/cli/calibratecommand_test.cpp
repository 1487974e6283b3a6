// korlan-lap calibrate: the program run as a process on coast-down logs made from the car model
// with known values.

#include "coastdown.h"
#include "coastruns.h"
#include "loggedrun.h"
#include "runtool.h"
#include "testfolder.h"

#include "carfile.h"
#include "laptrace.h"
#include "runlog.h"
#include "tracktables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace korlan::test {
namespace {

// The truth that the fitted rolling resistance (N) and air drag are checked against.
constexpr double TrueRolling = 5.2;
constexpr double TrueDrag = 0.0231;

// How a made coast-down is written.
struct LogSpec {
    // False writes a CSV log.
    bool gpx = false;
    bool speeds = true;           // a speed column (CSV) or <speed> (GPX)
    bool engine = false;          // an engine column: on in the pieces driven
    double bearingDegrees = 30.0; // a straight level road this way from north, without a circuit
    // Null lays the log on a straight road along `bearingDegrees`.
    const ModGlobal* circuit = nullptr; // positions on the circuit, from `spec.startAt`
    bool backwards = false; // driven against the circuit's way: spec.startAt and the slopes too
    bool places = true;     // lat and lon columns (CSV)
};

// Each test gets a fresh folder holding a base car file, and the folder is removed afterwards.
class CalibrateProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestFolder("calibrate-");
        base_ = (folder_ / "base.json").string();
        // WritesTheCalibratedCar checks that this name gains " (calibrated)" and that the mass 95
        // is kept.
        std::ofstream(base_) << R"({"name": "Team car", "mass_kg": 95})";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The metres east and north of a point `s` metres along the road.
    static void Place(const LogSpec& log, double driven, double& east, double& north) {
        double s = driven;
        if (log.circuit != nullptr) {
            // Backwards runs negate the distance, then wrap it into one round. With a round of
            // 3000 m, driven 1300 gives -1300 - floor(-0.43)·3000 = 1700.
            s = log.backwards ? -s : s;
            const double round = log.circuit->CumDistance(PointCount);
            const RoadPoint road = RoadAt(*log.circuit, s - std::floor(s / round) * round);
            east = road.x;
            north = road.y;
            return;
        }
        // The bearing is measured clockwise from north: at 30°, 100 m gives 50 m east and 86.6 m
        // north.
        const double bearing = log.bearingDegrees * std::numbers::pi / 180.0;
        east = s * std::sin(bearing);
        north = s * std::cos(bearing);
    }

    std::string WriteLog(const std::string& name, const CoastSpec& spec, const LogSpec& log) {
        return WriteLog(name, std::vector<CoastSpec>{spec}, log);
    }

    // One log of the pieces one after the other, each from where the one before ended.
    std::string WriteLog(const std::string& name, std::vector<CoastSpec> pieces,
                         const LogSpec& log) {
        // All pieces are merged into one series of times, speeds and positions.
        MadeCoast made;
        std::vector<bool> engine;
        for (CoastSpec& piece : pieces) {
            if (!made.position.empty()) {
                // Each later piece starts one sample's travel past the last position, e.g. 500 m
                // at 10 m/s and 5 Hz gives 502 m, so positions keep rising.
                piece.startAt = made.position.back() + made.speed.back() / piece.hz;
            }
            const MadeCoast part = MakeCoastDown(piece);
            // Later pieces have their times shifted to one sample period after the previous
            // piece's last time.
            const double after =
                made.position.empty() ? 0.0 : made.logged.time.back() + 1.0 / piece.hz;
            for (std::size_t i = 0; i < part.position.size(); ++i) {
                made.logged.time.push_back(after + part.logged.time[i]);
                made.logged.speed.push_back(part.logged.speed[i]);
                made.position.push_back(part.position[i]);
                made.speed.push_back(part.speed[i]);
                // One engine flag per sample: on for every sample of a piece with positive engine
                // power.
                engine.push_back(piece.enginePowerW > 0.0);
            }
        }
        const CoastSpec& spec = pieces.front();
        // The position noise is seeded from the first piece's seed, so a given spec always writes
        // the same log.
        std::mt19937 random(spec.seed + 1000U);
        std::normal_distribution<double> scatter(0.0, 1.0);
        // The CSV header lists columns in the order the rows write them: time_s, then lat and lon,
        // speed_kmh and engine when enabled.
        std::string text = log.gpx ? "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n"
                                   : std::string(log.places ? "time_s,lat,lon" : "time_s") +
                                         (log.speeds ? ",speed_kmh" : "") +
                                         (log.engine ? ",engine" : "") + "\n";
        for (std::size_t i = 0; i < made.position.size(); ++i) {
            double east = 0.0;
            double north = 0.0;
            Place(log, made.position[i], east, north);
            // Gaussian noise with `positionNoise` as its standard deviation in metres, added
            // before the conversion to degrees.
            east += spec.positionNoise * scatter(random);
            north += spec.positionNoise * scatter(random);
            double latitude = 0.0;
            double longitude = 0.0;
            ToDegrees(east, north, latitude, longitude);
            const double t = made.logged.time[i];
            char row[320];
            if (log.gpx) {
                // GPX times are clock times from 10:00:00, e.g. t = 3725.4 s gives 11:02:05.400.
                const int whole = static_cast<int>(std::floor(t));
                std::snprintf(row, sizeof row,
                              "<trkpt lat=\"%.9f\" lon=\"%.9f\"><time>2026-05-01T%02d:%02d:%06.3fZ"
                              "</time>",
                              latitude, longitude, 10 + whole / 3600, whole / 60 % 60,
                              (whole % 60) + (t - whole));
                text += row;
                if (log.speeds) {
                    // GPX gets the logged speed unscaled; the CSV column multiplies it by 3.6 for
                    // km/h.
                    std::snprintf(row, sizeof row, "<extensions><speed>%.4f</speed></extensions>",
                                  made.logged.speed[i]);
                    text += row;
                }
                text += "</trkpt>\n";
                continue;
            }
            if (log.places) {
                std::snprintf(row, sizeof row, "%.3f,%.9f,%.9f", t, latitude, longitude);
            } else {
                std::snprintf(row, sizeof row, "%.3f", t);
            }
            text += row;
            if (log.speeds) {
                std::snprintf(row, sizeof row, ",%.4f", made.logged.speed[i] * 3.6);
                text += row;
            }
            if (log.engine) {
                text += engine[i] ? ",1" : ",0";
            }
            text += '\n';
        }
        if (log.gpx) {
            text += "</trkseg></trk></gpx>\n";
        }
        std::string path = (folder_ / name).string();
        // Binary mode writes "\n" untranslated on every platform.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Three runs, seeds 11 to 13.
    std::vector<std::string> ThreeLogs(CoastSpec spec, const LogSpec& log) {
        std::vector<std::string> paths;
        for (unsigned i = 0; i < 3; ++i) {
            // Seeds 11, 12 and 13 make three distinct runs from one spec.
            spec.seed = 11U + i;
            paths.push_back(
                WriteLog("run" + std::to_string(i) + (log.gpx ? ".gpx" : ".csv"), spec, log));
        }
        return paths;
    }

    std::filesystem::path folder_;
    std::string base_;
};

// Builds the argument list: "calibrate", the logs, then the extra options.
std::vector<std::string> Args(std::vector<std::string> logs, const std::vector<std::string>& more) {
    logs.insert(logs.begin(), "calibrate");
    logs.insert(logs.end(), more.begin(), more.end());
    return logs;
}

// Passes when the value is within `share` of the truth and the 95 % interval contains the truth.
void ExpectWithin(const nlohmann::json& fitted, double truth, double share, const char* what) {
    const double value = fitted["value"].get<double>();
    EXPECT_NEAR(value, truth, share * truth) << what;
    EXPECT_LE(fitted["ci95"][0].get<double>(), truth) << what;
    EXPECT_GE(fitted["ci95"][1].get<double>(), truth) << what;
}

// A refusal has the given status, prints nothing on stdout, and writes the expected text to stderr
// as one line: its first newline is its last character.
void ExpectRefusal(const Outcome& outcome, int status, const std::string& says) {
    EXPECT_EQ(outcome.status, status) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_NE(outcome.err.find(says), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
}

TEST_F(CalibrateProgramTest, SpeedsOfThreeCsvLogs) {
    // Default specs: CSV logs with speeds and lat/lon.
    const Outcome outcome = RunTool(Args(ThreeLogs(CoastSpec{}, LogSpec{}), {"--car", base_}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["runs"], 3);
    // More than 100 samples per run.
    EXPECT_GT(json["samples"].get<int>(), 3 * 100);
    ExpectWithin(json["rolling_resistance_n"], TrueRolling, 0.03, "rolling resistance");
    ExpectWithin(json["air_drag_n_per_m2_s2"], TrueDrag, 0.10, "air drag");
    // The speed residual should be near 0.05 m/s expressed in km/h.
    EXPECT_NEAR(json["rms_speed_kmh"].get<double>(), 0.05 * 3.6, 0.04);
    // Null because the logs carry speeds, no engine column and no -o.
    EXPECT_TRUE(json["rms_position_m"].is_null());
    EXPECT_TRUE(json["engine_power_w"].is_null());
    EXPECT_TRUE(json["output"].is_null());
}

// Positions alone: on a straight level road measured along the log's own path, and on the
// circuit, laid on it, with its slopes in the model.
TEST_F(CalibrateProgramTest, PositionsOfThreeGpxLogs) {
    CoastSpec spec;
    // Positions only, at 5 Hz with 1.5 m noise; the position residual should come back near 1.5 m.
    spec.hz = 5.0;
    spec.positionNoise = 1.5;
    LogSpec log;
    log.gpx = true;
    log.speeds = false;
    const auto circuit = LoopCircuit();
    const std::string circuitFile = (folder_ / "LOOP.CIR").string();
    WriteCircuit(circuitFile, *circuit);
    std::unique_ptr<ModGlobal> loaded = std::make_unique<ModGlobal>();
    // The circuit must load for the run laid on it.
    ASSERT_FALSE(LoadCircuit(circuitFile, *loaded));
    // The changes made in the circuit pass are never undone, so the straight-road pass must come
    // first.
    for (const bool onCircuit : {false, true}) {
        SCOPED_TRACE(onCircuit ? "on the circuit" : "on a straight road");
        std::vector<std::string> more{"--car", base_};
        if (onCircuit) {
            log.circuit = loaded.get();
            spec.startAt = 100.0;
            // Slopes are taken over 0 to 3000 m along the circuit, the stretch these forward runs
            // drive.
            spec.slopes = CircuitSlopes(*loaded, loaded->CumDistance(PointCount), 0.0, 3000.0);
            more.insert(more.end(), {"--circuit", circuitFile});
        }
        const Outcome outcome = RunTool(Args(ThreeLogs(spec, log), more));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const nlohmann::json json = nlohmann::json::parse(outcome.out);
        EXPECT_EQ(json["runs"], 3);
        ExpectWithin(json["rolling_resistance_n"], TrueRolling, 0.05, "rolling resistance");
        ExpectWithin(json["air_drag_n_per_m2_s2"], TrueDrag, 0.20, "air drag");
        EXPECT_TRUE(json["rms_speed_kmh"].is_null());
        EXPECT_NEAR(json["rms_position_m"].get<double>(), 1.5, 0.3);
    }
}

// A log of distances: a pause of the logger cuts a run in two, and a run driven back down the
// distances is measured the way it is driven.
TEST(CoastRunsTest, PausesAndDirections) {
    // 60 samples 1 s apart with a 20 s gap after the 30th (t 0..29, then 50..79), and the distance
    // falling 5 m per sample.
    RunLog log;
    log.positions = false;
    for (int i = 0; i < 60; ++i) {
        const double t = i < 30 ? i : i + 20.0;
        LogSample sample;
        sample.time = t;
        sample.distance = 1000.0 - 5.0 * i;
        sample.speed = 5.0;
        log.samples.push_back(sample);
    }
    const Expected<LogRuns> runs = CoastRunsOf(log, nullptr);
    ASSERT_TRUE(runs);
    // The pause splits the log into two runs of 30 samples.
    ASSERT_EQ(runs.value().runs.size(), 2U);
    for (const CoastRun& run : runs.value().runs) {
        EXPECT_EQ(run.time.size(), 30U);
        EXPECT_EQ(run.speed.size(), 30U);
    }
    // With the speeds removed, the runs must come from distances alone.
    for (LogSample& sample : log.samples) {
        sample.speed.reset();
    }
    const Expected<LogRuns> positions = CoastRunsOf(log, nullptr);
    ASSERT_TRUE(positions);
    ASSERT_EQ(positions.value().runs.size(), 2U);
    const std::vector<double>& along = positions.value().runs.front().position;
    // A falling distance is driven the other way, so positions are negated: -1000 to -1000 + 145 =
    // -855.
    EXPECT_EQ(along.front(), -1000.0);
    EXPECT_EQ(along.back(), -1000.0 + 5.0 * 29);
}

// Runs driven both ways round the circuit, each laid on it the way it is driven, with the
// slopes turned round for the one driven backwards.
TEST_F(CalibrateProgramTest, BothWaysOnTheCircuit) {
    const std::string circuitFile = (folder_ / "LOOP.CIR").string();
    WriteCircuit(circuitFile, *LoopCircuit());
    const auto loaded = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(circuitFile, *loaded));
    // Slopes are taken from -3000 to 3000 m, so negative positions of backwards runs have slopes
    // too.
    const auto slopes = CircuitSlopes(*loaded, loaded->CumDistance(PointCount), -3000.0, 3000.0);
    CoastSpec spec;
    spec.hz = 5.0;
    spec.positionNoise = 1.5;
    LogSpec log;
    log.gpx = true;
    log.speeds = false;
    log.circuit = loaded.get();
    std::vector<std::string> logs;
    // Runs alternate forward and backwards; each bump of the seed gives a new file name and new
    // noise.
    for (const bool backwards : {false, true, false, true}) {
        log.backwards = backwards;
        spec.slopes = backwards ? Reversed(slopes) : slopes;
        // Backwards runs start at -1200 m, which Place negates to 1200 m along the circuit.
        spec.startAt = backwards ? -1200.0 : 100.0;
        ++spec.seed;
        logs.push_back(WriteLog("run" + std::to_string(spec.seed) + ".gpx", spec, log));
    }
    const Outcome outcome = RunTool(Args(logs, {"--car", base_, "--circuit", circuitFile}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["runs"], 4);
    ExpectWithin(json["rolling_resistance_n"], TrueRolling, 0.05, "rolling resistance");
    ExpectWithin(json["air_drag_n_per_m2_s2"], TrueDrag, 0.20, "air drag");
    EXPECT_NEAR(json["rms_position_m"].get<double>(), 1.5, 0.3);
}

// With an engine column every stretch with the engine off is a coast-down, and the stretches
// with it on give the engine's power at the wheel.
TEST_F(CalibrateProgramTest, EngineColumnGivesTheEnginePowerToo) {
    LogSpec log;
    log.engine = true;
    CoastSpec drive;
    // A driven piece at 180 W from 12 to 35 km/h, followed in each log by a default coast.
    drive.enginePowerW = 180.0;
    drive.fromKmh = 12.0;
    drive.toKmh = 35.0;
    std::vector<std::string> logs;
    for (unsigned i = 0; i < 3; ++i) {
        drive.seed = 21U + i;
        CoastSpec coast;
        coast.seed = 31U + i;
        logs.push_back(WriteLog("session" + std::to_string(i) + ".csv", {drive, coast}, log));
    }
    const Outcome outcome = RunTool(Args(logs, {"--car", base_}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    // Three logs of one driven and one coasting piece each give six runs.
    EXPECT_EQ(json["runs"], 6);
    ExpectWithin(json["rolling_resistance_n"], TrueRolling, 0.03, "rolling resistance");
    ExpectWithin(json["air_drag_n_per_m2_s2"], TrueDrag, 0.10, "air drag");
    ExpectWithin(json["engine_power_w"], 180.0, 0.03, "engine power");

    // A log with only the driven piece has no coast-down, which is refused with status 1.
    const std::string driven = WriteLog("driven.csv", drive, log);
    ExpectRefusal(RunTool({"calibrate", driven}), 1,
                  "calibrate: no coast-down: the engine runs throughout the log");
}

TEST_F(CalibrateProgramTest, RefusesWithOneLine) {
    CoastSpec slow;
    slow.fromKmh = 20.0;
    // Starts at 20 km/h, below the 25 km/h the refusal asks for.
    const std::string slowLog = WriteLog("slow.csv", slow, LogSpec{});
    const std::string good = WriteLog("good.csv", CoastSpec{}, LogSpec{});
    const std::string timeless = (folder_ / "timeless.csv").string();
    // A CSV with only lat and lon has no time column.
    std::ofstream(timeless) << "lat,lon\n43.25,5.79\n43.2501,5.79\n";
    ExpectRefusal(RunTool({"calibrate", slowLog}), 1,
                  "calibrate: needs at least one run that coasts from above 25 km/h");
    ExpectRefusal(RunTool({"calibrate", good, timeless}), 2, "the CSV header names no time column");
    // Missing files and bad arguments are refused with status 2; logs that give no fit get status
    // 1.
    ExpectRefusal(RunTool({"calibrate", good, (folder_ / "none.gpx").string()}), 2, "log file");
    ExpectRefusal(RunTool({"calibrate"}), 2, "calibrate: no LOG file given");
    ExpectRefusal(RunTool({"calibrate", good, "--circuit"}), 2,
                  "calibrate: --circuit needs a circuit FILE after it");
    ExpectRefusal(RunTool({"calibrate", good, "--car", (folder_ / "none.json").string()}), 2,
                  "car file");
    EXPECT_NE(RunTool({"calibrate", "--help"}).out.find("usage: korlan-lap calibrate LOG..."),
              std::string::npos);
    EXPECT_NE(RunTool({"--help"}).out.find("calibrate LOG..."), std::string::npos);
}

// A log given twice, by name or as a copy, is refused; a run that repeats another exactly
// counts once, with a warning: either would narrow the intervals as if the run were two.
TEST_F(CalibrateProgramTest, EachRunCountsOnce) {
    // The same log given twice, by path or as a byte copy, is refused.
    const std::vector<std::string> logs = ThreeLogs(CoastSpec{}, LogSpec{});
    const std::string copy = (folder_ / "copy.csv").string();
    std::filesystem::copy_file(logs[0], copy);
    for (const std::string& again : {logs[0], copy}) {
        ExpectRefusal(RunTool(Args(logs, {again})), 2,
                      "calibrate: log file \"" + again + "\" holds the same samples as \"" +
                          logs[0] + "\"; give each log once");
    }

    LogSpec log;
    log.engine = true;
    CoastSpec drive;
    drive.enginePowerW = 180.0;
    drive.fromKmh = 12.0;
    drive.toKmh = 35.0;
    const CoastSpec coast;
    const std::string once = WriteLog("once.csv", {drive, coast}, log);
    // The repeated drive and coast pieces must be found to repeat the first runs. The fit then
    // matches the single log, with two runs and a warning.
    const std::string twice = WriteLog("twice.csv", {drive, coast, drive, coast}, log);
    const Outcome single = RunTool(Args({once}, {"--car", base_}));
    const Outcome repeated = RunTool(Args({twice}, {"--car", base_}));
    ASSERT_EQ(single.status, 0) << single.err;
    ASSERT_EQ(repeated.status, 0) << repeated.err;
    EXPECT_EQ(repeated.out, single.out);
    EXPECT_EQ(nlohmann::json::parse(repeated.out)["runs"], 2);
    EXPECT_EQ(repeated.err, "korlan-lap: calibrate: warning: 2 runs repeat another run exactly "
                            "and count once\n");
    EXPECT_TRUE(single.err.empty()) << single.err;
}

// A log that is no coast-down says why: the car never moves, the speed never falls; a run too
// short is told by the speed it starts at.
TEST_F(CalibrateProgramTest, SaysWhyALogIsNoCoastDown) {
    // Writes a constant-speed log with distance = km/h ÷ 3.6 × t. For example, 30 km/h for 120 s
    // gives 121 rows.
    const auto held = [this](const std::string& name, double kmh, int seconds) {
        std::string text = "time_s,distance_m,speed_kmh\n";
        for (int t = 0; t <= seconds; ++t) {
            text += std::to_string(t) + "," + std::to_string(kmh / 3.6 * t) + "," +
                    std::to_string(kmh) + "\n";
        }
        const std::string path = (folder_ / name).string();
        std::ofstream(path) << text;
        return path;
    };
    ExpectRefusal(RunTool({"calibrate", held("const.csv", 30.0, 120)}), 1,
                  "calibrate: no coast-down: the speed never falls in the log (it holds 30 km/h "
                  "for 120 s)");
    ExpectRefusal(RunTool({"calibrate", held("still.csv", 0.0, 60)}), 1,
                  "calibrate: no coast-down: the car never moves in the log");
    CoastSpec brief;
    // 40 to 36 km/h without speed noise is too short a coast.
    brief.fromKmh = 40.0;
    brief.toKmh = 36.0;
    brief.speedNoise = 0.0;
    ExpectRefusal(RunTool({"calibrate", WriteLog("brief.csv", brief, LogSpec{})}), 1,
                  "(the fastest starts at 40 km/h, the longest coasts ");
}

// A logger of time and speed alone gives coast-downs on a level road; laying them on a circuit
// needs places.
TEST_F(CalibrateProgramTest, TimeAndSpeedAreEnoughOnALevelRoad) {
    LogSpec log;
    // No lat/lon columns: time and speed only.
    log.places = false;
    const std::vector<std::string> logs = ThreeLogs(CoastSpec{}, log);
    const Outcome outcome = RunTool(Args(logs, {"--car", base_}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["runs"], 3);
    ExpectWithin(json["rolling_resistance_n"], TrueRolling, 0.03, "rolling resistance");
    ExpectWithin(json["air_drag_n_per_m2_s2"], TrueDrag, 0.10, "air drag");
    const std::string circuitFile = (folder_ / "LOOP.CIR").string();
    WriteCircuit(circuitFile, *LoopCircuit());
    // Laying runs on a circuit needs lat/lon or distance_m, so these logs are refused with status
    // 2.
    ExpectRefusal(RunTool(Args(logs, {"--circuit", circuitFile})), 2,
                  "the CSV header names neither lat and lon nor distance_m");
    // The same fit as the same logs with their places.
    EXPECT_EQ(outcome.out, RunTool(Args(ThreeLogs(CoastSpec{}, LogSpec{}), {"--car", base_})).out);
}

// As many logs as the command reads, and a clear word past the limit.
TEST_F(CalibrateProgramTest, SaysHowManyLogsItReads) {
    const std::string log = WriteLog("one.csv", CoastSpec{}, LogSpec{});
    // 1001 copies of one path hit the limit message, not the duplicate one, so the count is
    // checked first.
    ExpectRefusal(RunTool(Args(std::vector<std::string>(1001, log), {})), 2,
                  "calibrate: 1001 LOG files given; at most 1000 are read");
    EXPECT_NE(RunTool({"calibrate", "--help"}).out.find("at most 1000 LOG files"),
              std::string::npos);
}

// -o writes BASE with the fitted values as a car file that reads back to the printed doubles,
// never over an existing file without --force.
TEST_F(CalibrateProgramTest, WritesTheCalibratedCar) {
    const std::vector<std::string> logs = ThreeLogs(CoastSpec{}, LogSpec{});
    const std::string out = (folder_ / "calibrated.json").string();
    const Outcome outcome = RunTool(Args(logs, {"--car", base_, "-o", out}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json["output"], out);
    // The written car must read back with exactly the printed fitted doubles.
    const Expected<Car> car = ReadCarFile(out);
    ASSERT_TRUE(car) << car.error().message;
    EXPECT_EQ(car.value().name, "Team car (calibrated)");
    EXPECT_EQ(car.value().massKg, 95.0);
    EXPECT_EQ(car.value().rollingResistanceN, json["rolling_resistance_n"]["value"].get<double>());
    EXPECT_EQ(car.value().airDragFactor, json["air_drag_n_per_m2_s2"]["value"].get<double>());

    // After the file is overwritten with "mine", -o without --force is refused and leaves it
    // untouched.
    std::ofstream(out, std::ios::trunc) << "mine";
    ExpectRefusal(RunTool(Args(logs, {"-o", out})), 1, "already exists; add --force");
    EXPECT_EQ(ReadAll(out), "mine");
    const Outcome forced = RunTool(Args(logs, {"--car", base_, "-o", out, "--force"}));
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(ReadCarFile(out));
    // Not even --force writes over a log; BASE may take its calibrated values.
    ExpectRefusal(RunTool(Args(logs, {"-o", logs[1], "--force"})), 1, "is the input");
    const Outcome inPlace = RunTool(Args(logs, {"--car", base_, "-o", base_, "--force"}));
    ASSERT_EQ(inPlace.status, 0) << inPlace.err;
    EXPECT_EQ(ReadCarFile(base_).value().name, "Team car (calibrated)");
}

} // namespace
} // namespace korlan::test
