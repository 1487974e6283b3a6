/*
 * Runs the built tool's simulate subcommand as a child process on a circuit file that each test
 * writes into a folder of its own, and checks exit status, stdout and stderr. Each test goes
 * through Run or the runtool.h helpers; stdout is split with Lines, one value taken with Field and
 * JSON number arrays parsed with Numbers. The first test rebuilds the same lap in-process
 * (LoadCircuit, SimulateLap, LapFigures, TraceLap) and expects the printed numbers to read back as
 * the very same doubles. A parameterised suite lists the inputs that must be refused with status 2
 * and exactly one stderr line.
 */
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "tracktables.h"

#include "outputfields.h"
#include "runtool.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// korlan-lap simulate, run as a separate process on a small circuit file.
namespace korlan {
namespace {

namespace fs = std::filesystem;

using test::Outcome;

// Splits on '\n' only, so a final line end adds no empty entry and a '\r' stays in its line; empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

using test::Field;

// Drops the first and last characters (the brackets), then splits on commas; strtod skips the
// space after each comma. Example: "[0.5, 1]" becomes "0.5, 1", then items "0.5" and " 1", giving
// {0.5, 1}; "[]" gives an empty vector.
std::vector<double> Numbers(const std::string& array) {
    std::vector<double> numbers;
    std::istringstream stream(array.substr(1, array.size() - 2));
    for (std::string item; std::getline(stream, item, ',');) {
        numbers.push_back(std::strtod(item.c_str(), nullptr));
    }
    return numbers;
}

// Fixture: a fresh folder per test holding a level circuit, and Run, which puts "simulate" before
// the arguments.
class SimulateCommand : public ::testing::Test {
protected:
    // Each point is three 10-character columns (x, y, height) ending in CRLF. With 99 gaps, point
    // 1 has y 33.222 and point 99 has y 3289.000, the lap limit the tests expect.
    void SetUp() override {
        dir_ = test::TestFolder("korlan-simulate-");
        // A level road along y: 100 points 3289 / 99 m apart, x 100 m, height 0.
        std::ofstream file(circuit());
        file << std::fixed;
        for (int k = 0; k < PointCount; ++k) {
            file << std::setprecision(2) << std::setw(10) << 100.0 << std::setprecision(3)
                 << std::setw(10) << k * 3289.0 / 99.0 << std::setw(10) << 0 << "\r\n";
        }
    }
    // Removes the folder and its circuit, so no file outlives its test.
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] fs::path circuit() const { return dir_ / "level.cir"; }

    // Takes the arguments by value, so inserting the subcommand leaves the caller's vector
    // untouched.
    [[nodiscard]] static Outcome Run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), "simulate");
        return test::RunTool(args, input);
    }

private:
    fs::path dir_;
};

TEST_F(SimulateCommand, OneLineWithTheKeysInOrderAndTheLibrarysValues) {
    const Outcome outcome = Run({circuit().string(), "1000,1500,2500"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 1U);
    const std::string& line = lines[0];

    // rfind from position 0 succeeds only at 0, so this checks that the line starts with exactly
    // these fields.
    EXPECT_EQ(line.rfind("{\"strategy\": [1000, 1500, 2500], \"first_lap\": true, "
                         "\"lap_limit\": 3289, \"steps\": 240, \"distance\": ",
                         0),
              0U)
        << line;
    // Each key must be found no earlier than the one before it, which holds only when the keys
    // come in the listed order.
    std::size_t previous = 0;
    for (const char* key :
         {"strategy",      "first_lap",      "lap_limit",         "steps",
          "distance",      "last_point",     "stalled",           "step_limit_reached",
          "average_speed", "motor_distance", "average_speed_kmh", "motor_time",
          "fuel",          "total_kms",      "engine_on_s",       "engine_on_m",
          "engine_starts", "wheel_energy_j", "fuel_burned",       "captions",
          "point_speed",   "step_speed"}) {
        const std::size_t at = line.find(std::string("\"") + key + "\": ");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GE(at, previous) << key;
        previous = at;
    }
    EXPECT_EQ(line.back(), '}');
    // 99 is the index of the last of the circuit's 100 points.
    EXPECT_EQ(Field(line, "last_point"), "99");
    EXPECT_EQ(Field(line, "stalled"), "false");
    EXPECT_EQ(Field(line, "step_limit_reached"), "false");
    // 2000 is consistent with the engine running from 0 to 1000 and from 1500 to 2500: 1000 +
    // 1000.
    EXPECT_EQ(Field(line, "motor_distance"), "2000");
    EXPECT_EQ(Field(line, "captions"),
              "{\"lblASpeed\": \" 49.5 km/h\", \"Label18fuel\": \" 2.072 ml/km\", "
              "\"Label18time\": \" 218 Sec\", \"Label18\": \" 482\", "
              "\"lblDeactivation1km\": \" 1 km\", \"lblActivation2km\": \" 1.5 km\", "
              "\"lblDeactivation2km\": \" 2.5 km\"}");

    // Every number reads back to the very double the library computes.
    auto state = std::make_unique<ModGlobal>();
    // The test needs LoadCircuit to return false here before it repeats the tool's lap on an
    // in-process state.
    ASSERT_FALSE(LoadCircuit(circuit(), *state));
    // The same three strategy values the tool was given on its command line.
    state->Deactivation1 = 1000;
    state->Activation2 = 1500;
    state->Deactivation2 = 2500;
    const LapRun run = SimulateLap(*state, 1, 3289);
    const LapFigureValues figures = LapFigures(*state);
    // Exact equality on doubles: the printed text must carry enough digits to parse back to the
    // identical value.
    EXPECT_EQ(std::strtod(Field(line, "distance").c_str(), nullptr), run.distance);
    EXPECT_EQ(std::strtod(Field(line, "average_speed").c_str(), nullptr),
              static_cast<double>(state->AverageSpeed));
    EXPECT_EQ(std::strtod(Field(line, "fuel").c_str(), nullptr), figures.fuel);
    EXPECT_EQ(std::strtod(Field(line, "total_kms").c_str(), nullptr), figures.totalKms);
    // What the lap burns: its engine-on steps after the start line, and two starts (the standing
    // start, then at 1500 m).
    const LapTrace trace = TraceLap(*state, Strategy::Metres(1000, 1500, 2500), 1, 3289);
    // Skips step 0, so only engine-on steps after the start line are counted as seconds.
    const auto seconds = std::count_if(trace.steps.begin() + 1, trace.steps.end(),
                                       [](const LapTraceStep& step) { return step.engineOn; });
    EXPECT_EQ(Field(line, "engine_on_s"), std::to_string(seconds));
    EXPECT_EQ(std::strtod(Field(line, "engine_on_m").c_str(), nullptr),
              LapEnergyOf(trace, Car{}).engineOnMetres);
    EXPECT_EQ(Field(line, "engine_starts"), "2");
    // 200 J per engine-on second.
    EXPECT_EQ(Field(line, "wheel_energy_j"), std::to_string(200 * seconds));
    EXPECT_EQ(std::strtod(Field(line, "fuel_burned").c_str(), nullptr),
              FuelBurned(Car{}, static_cast<double>(seconds), 2));
    // The printed point speeds must equal the state's PointSpeed values after the run, element by
    // element.
    const std::vector<double> pointSpeed = Numbers(Field(line, "point_speed"));
    EXPECT_EQ(pointSpeed, std::vector<double>(state->PointSpeed.values().begin(),
                                              state->PointSpeed.values().end()));
    const std::vector<double> stepSpeed = Numbers(Field(line, "step_speed"));
    // One entry per step, matching "steps": 240.
    ASSERT_EQ(stepSpeed.size(), 240U);
    EXPECT_EQ(stepSpeed.front(), 0.4583333333333333);
    EXPECT_EQ(stepSpeed.back(), state->StepSpeed(240));
}

// The stdin holds a comment line, a blank line, spaces as separators with CRLF, an indented
// comment and plain lines; only three strategies are run.
TEST_F(SimulateCommand, ReadsStrategiesFromStdinOnOneSharedState) {
    const Outcome outcome =
        Run({"--flying", circuit().string()},
            "# flying laps\n\n  1000 1500 2500  \r\n0,0,0\n   # done\n1000,1500,2500\n");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 3U);
    // --flying turns first_lap off and gives a shorter lap: 231 steps instead of 240.
    EXPECT_EQ(Field(lines[0], "first_lap"), "false");
    EXPECT_EQ(Field(lines[0], "steps"), "231");
    EXPECT_EQ(Field(lines[1], "strategy"), "[0, 0, 0]");
    EXPECT_EQ(Field(lines[1], "stalled"), "true");
    // Field also finds keys inside the captions object, where the value stays quoted.
    EXPECT_EQ(Field(lines[1], "Label18"), "\" 0\"");
    // The same strategy after a stall gives the same lap: nothing but PointSpeed carries over,
    // and a full lap on this circuit writes every point again.
    EXPECT_EQ(lines[2], lines[0]);
}

// summary is the json line without its two speed arrays; the state carries over the same way.
TEST_F(SimulateCommand, SummaryIsTheJsonLineWithoutTheSpeedArrays) {
    // The same three strategies are given to each format, so lines can be compared one by one.
    const std::string input = "1000,1500,2500\n0,0,0\n300,300,3000\n";
    const Outcome json = Run({circuit().string()}, input);
    const Outcome summary = Run({circuit().string(), "--format", "summary"}, input);
    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<std::string> full = Lines(json.out);
    const std::vector<std::string> short_ = Lines(summary.out);
    ASSERT_EQ(short_.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        // The summary line must be the JSON line cut just before point_speed, with the closing
        // brace put back.
        const std::size_t arrays = full[i].find(", \"point_speed\": ");
        ASSERT_NE(arrays, std::string::npos);
        EXPECT_EQ(short_[i], full[i].substr(0, arrays) + "}");
    }
    // "--format=json" must give exactly the default output.
    EXPECT_EQ(Run({circuit().string(), "--format=json"}, input).out, json.out);
}

// csv: one header, then one row per step of each run, the speeds those of the json lines.
TEST_F(SimulateCommand, CsvHoldsEveryStepOfEveryRun) {
    // The strategies come as arguments here, one run each, in both formats.
    const Outcome json = Run({"--flying", circuit().string(), "1000,1500,2500", "0,0,0"});
    const Outcome csv =
        Run({"--flying", circuit().string(), "--format", "csv", "1000,1500,2500", "0,0,0"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0],
              "run,step,time_s,distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient");
    // Step speeds of runs 1 and 2, collected from the csv rows.
    std::vector<std::vector<double>> speeds(2);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string> fields;
        std::istringstream row(rows[i]);
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 10U) << rows[i];
        const int run = std::stoi(fields[0]);
        ASSERT_TRUE(run == 1 || run == 2) << rows[i];
        auto& lap = speeds[static_cast<std::size_t>(run - 1)];
        // Step numbers start at 1 in each run and go up by one with no gaps.
        EXPECT_EQ(std::stoi(fields[1]), static_cast<int>(lap.size()) + 1) << rows[i];
        // Column 4 is speed_ms, which must match the JSON step_speed array.
        lap.push_back(std::strtod(fields[4].c_str(), nullptr));
    }
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(speeds[0], Numbers(Field(lines[0], "step_speed")));
    EXPECT_EQ(speeds[1], Numbers(Field(lines[1], "step_speed")));
}

// A comment-only stdin runs nothing, but csv still prints its header.
TEST_F(SimulateCommand, CsvOfNoStrategiesIsItsHeader) {
    const Outcome csv = Run({circuit().string(), "--format", "csv"}, "# nothing\n");
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "run,step,time_s,distance_m,speed_ms,speed_kmh,engine_on,point,height_m,gradient\n");
}

// A program that hands in one strategy at a time and waits for its lap gets it at once, though
// the tool writes in large pieces.
TEST_F(SimulateCommand, AnswersEachStdinLineBeforeTheNextArrives) {
    // Two pipes: toTool feeds the tool's stdin, fromTool carries its stdout back.
    std::array<int, 2> toTool{};
    std::array<int, 2> fromTool{};
    ASSERT_EQ(::pipe(toTool.data()), 0);
    ASSERT_EQ(::pipe(fromTool.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child, the pipe ends become stdin and stdout; the unused ends are closed so that
    // closing toTool[1] later gives the tool end-of-file.
    if (child == 0) {
        ::dup2(toTool[0], 0);
        ::dup2(fromTool[1], 1);
        ::close(toTool[1]);
        ::close(fromTool[0]);
        // The path is kept in a named string so that its c_str() stays valid for execl; status 127
        // follows if exec fails.
        const std::string file = circuit().string();
        ::execl(KORLAN_LAP_PROGRAM, KORLAN_LAP_PROGRAM, "simulate", file.c_str(), "--format",
                "summary", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toTool[0]);
    ::close(fromTool[1]);
    // One line from the tool, or what came within ten seconds.
    const auto readLine = [&fromTool] {
        std::string line;
        // Each byte may take up to 10 s; the loop stops at a newline, at end-of-file, on error or
        // on timeout, so a tool that keeps its output buffered makes the Field check fail instead
        // of hanging the test.
        pollfd ready{fromTool[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 10000) == 1 && ::read(fromTool[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    };
    for (const auto& [strategy, shown] :
         {std::pair<std::string, std::string>{"1000,1500,2500\n", "[1000, 1500, 2500]"},
          {"0,0,0\n", "[0, 0, 0]"}}) {
        // One strategy is written and its answer read before the next is sent, so a reply cannot
        // wait for later input.
        ASSERT_EQ(::write(toTool[1], strategy.data(), strategy.size()),
                  static_cast<ssize_t>(strategy.size()));
        const std::string line = readLine();
        EXPECT_EQ(Field(line, "strategy"), shown) << line;
    }
    ::close(toTool[1]);
    // Closing toTool[1] ends the tool's stdin; it must then exit by itself with status 0.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fromTool[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// One refused invocation: linesPrinted is how many laps reach stdout before the refusal, message
// is the stderr text after the "korlan-lap: " prefix.
struct RefusedCase {
    std::string name;
    std::vector<std::string> args; // "CIRCUIT" stands for the fixture file
    std::string input;
    std::size_t linesPrinted;
    std::string message;
};
// Lets gtest show the case name rather than a dump of the struct's bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class SimulateRefuses : public SimulateCommand,
                        public ::testing::WithParamInterface<RefusedCase> {};

// Replaces the CIRCUIT placeholder with this test's circuit path before running.
TEST_P(SimulateRefuses, WithOneLineAndStatus2) {
    const RefusedCase& c = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        arg = arg == "CIRCUIT" ? circuit().string() : arg;
    }
    const Outcome outcome = Run(args, c.input);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(Lines(outcome.out).size(), c.linesPrinted);
    // Stderr must be exactly one line: the prefix, the message and a newline.
    EXPECT_EQ(outcome.err, "korlan-lap: " + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, SimulateRefuses,
    ::testing::Values(
        // the whole command line is checked first: the good strategy before is not run
        RefusedCase{"ArgumentOutOfOrder",
                    {"CIRCUIT", "0,0,10", "2500,1500,1000"},
                    "",
                    0,
                    "argument 3: A2 1500 comes before D1 2500; the order is D1 <= A2 <= D2"},
        RefusedCase{"ArgumentBelowZeroIsNoOption",
                    {"CIRCUIT", "-5,0,0"},
                    "",
                    0,
                    "argument 2: D1 -5 is below 0"},
        RefusedCase{"ArgumentWithALineEnd",
                    {"CIRCUIT", "1,2,\n3"},
                    "",
                    0,
                    "argument 2: D2 '\\n3' is not a whole number of metres"},
        RefusedCase{"ArgumentAboveTheLimit",
                    {"CIRCUIT", "0,0,3290"},
                    "",
                    0,
                    "argument 2: D2 3290 is above the lap limit 3289"},
        // stdin runs line by line: laps before the bad line stay printed
        RefusedCase{"StdinLine",
                    {"CIRCUIT"},
                    "0 0 10\n\n# x\n1,2\n0,0,0\n",
                    1,
                    "stdin line 4: expected three whole numbers D1,A2,D2 but '1,2' holds 2 "
                    "values"},
        RefusedCase{"UnknownOption",
                    {"CIRCUIT", "--fast", "0,0,0"},
                    "",
                    0,
                    "simulate: unknown option '--fast' (try --help)"},
        RefusedCase{"NoFile", {"--flying"}, "", 0, "simulate: no circuit FILE given (try --help)"},
        RefusedCase{"UnknownFormat",
                    {"CIRCUIT", "--format", "xml", "0,0,0"},
                    "",
                    0,
                    "simulate: --format is json, csv or summary, not 'xml'"},
        RefusedCase{"FormatWithoutName",
                    {"CIRCUIT", "0,0,0", "--format"},
                    "",
                    0,
                    "simulate: --format needs json, csv or summary"}),
    [](const auto& info) { return info.param.name; });

// A car the car rules accept can still be turned backwards within a step by a circuit: a wall
// 1 m high, 0.3 m after the start line. Such a lap has no average speed to print.
TEST_F(SimulateCommand, LapTurnedBackwardsIsRefusedNotAveraged) {
    // Point 0 sits at y 0, height 0; every later point has height 10, starting 0.3 m on and spaced
    // 33 m, so point 99 is at 0.3 + 98 × 33 = 3234.3 m.
    const fs::path cliff = circuit().parent_path() / "cliff.cir";
    {
        std::ofstream file(cliff);
        file << std::fixed << std::setprecision(2);
        for (int k = 0; k < PointCount; ++k) {
            const double y = k == 0 ? 0.0 : 0.3 + (k - 1) * 33.0;
            file << std::setw(10) << 100.0 << std::setw(10) << y << std::setw(10)
                 << (k == 0 ? 0 : 10) << "\r\n";
        }
    }
    const std::string backwards = "the one-second step turns car 'Default car' backwards on "
                                  "this circuit, so the lap has no average speed\n";
    // Both formats refuse the lap and print no row or line naming the strategy.
    for (const char* format : {"summary", "csv"}) {
        const Outcome outcome = Run({cliff.string(), "--format", format, "0,0,0"});
        EXPECT_EQ(outcome.status, 2) << format;
        EXPECT_EQ(outcome.err, "korlan-lap: lap 1 (0,0,0): " + backwards) << format;
        EXPECT_EQ(outcome.out.find("0,0,0"), std::string::npos) << format;
    }
    // From stdin the message also names the input line.
    const Outcome stdinLap = Run({cliff.string()}, "10,10,10\n");
    EXPECT_EQ(stdinLap.status, 2);
    EXPECT_EQ(stdinLap.err, "korlan-lap: stdin line 1: lap 1 (10,10,10): " + backwards);
    // The level circuit of the other tests drives the same car forwards.
    EXPECT_EQ(Run({circuit().string(), "0,0,0"}).status, 0);
}

// Standard input that cannot be read is a failure, never an empty success.
TEST_F(SimulateCommand, UnreadableStdinIsAnError) {
    // A folder as stdin can be opened by the shell redirection, but reading it fails with "Is a
    // directory".
    const fs::path folder = test::TestFolder("korlan-stdin-folder-");
    const Outcome outcome = test::RunToolFrom({"simulate", circuit().string()}, folder);
    fs::remove_all(folder);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "korlan-lap: stdin: cannot be read: Is a directory\n");
}

// A strategy line is refused by its number once it passes the bound, before it is read whole;
// a line at the bound is read.
TEST_F(SimulateCommand, OverlongStdinLineIsRefusedByItsNumber) {
    // 6 + 4090 = 4096 characters, exactly at the bound; its "\r\n" ends the line and is not
    // counted.
    const std::string atBound = "0,0,10" + std::string(4096 - 6, ' ');
    const Outcome outcome = Run({circuit().string()},
                                atBound + "\r\n# note\n" + std::string(1 << 20, '9') + "\n0,0,0\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(Lines(outcome.out).size(), 1U);
    EXPECT_EQ(outcome.err, "korlan-lap: stdin line 3: longer than 4096 characters\n");
}

// Endless input without a line end: refused after the bound, in bounded memory.
TEST_F(SimulateCommand, EndlessStdinLineIsRefused) {
    const Outcome outcome = test::RunToolFrom({"simulate", circuit().string()}, "/dev/zero");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "korlan-lap: stdin line 1: longer than 4096 characters\n");
}

// The missing file must be named in a single stderr line, with nothing on stdout.
TEST_F(SimulateCommand, RefusesAMissingFileNamingIt) {
    const Outcome outcome = Run({"no-such-circuit.cir", "0,0,0"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(Lines(outcome.err).size(), 1U);
    EXPECT_NE(outcome.err.find("no-such-circuit.cir"), std::string::npos) << outcome.err;
}

} // namespace
} // namespace korlan
