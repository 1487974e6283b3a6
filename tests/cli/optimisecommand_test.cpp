/*
 * Runs the optimise subcommand as its own process on a small hills circuit that each fixture
 * writes into a fresh folder. Each answer's one-line JSON is checked key by key against the
 * library. The library's Optimise or OptimisePulses is run on the same circuit, and the answer's
 * lap is simulated again for its figures, energy and captions. Parameterised cases cover the
 * options and their defaults, and refused arguments with status 2. Other tests cover infeasible
 * requests with status 1, progress lines on stderr, and SIGINT stopping a search with status 3.
 * TearDown removes each fixture's folder, so no case sees another's files.
 */
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "optimiser.h"
#include "pulseoptimiser.h"
#include "pulseplan.h"
#include "tracktables.h"

#include "busylap.h"
#include "hillscircuit.h"
#include "outputfields.h"
#include "runtool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// korlan-lap optimise, run as a separate process on a small circuit file.
namespace korlan {
namespace {

namespace fs = std::filesystem;

using test::Outcome;

using test::Field;
using test::Number;

// What the answer's lap burns, a lap on its own, beside the classic figures.
void ExpectEnergy(const std::string& line, const LapEnergy& energy) {
    // The numbers are compared exactly, so the tool must print each at full precision. The start
    // count is compared as text and must print as a plain integer.
    EXPECT_EQ(Number(line, "engine_on_s"), energy.engineOnSeconds);
    EXPECT_EQ(Number(line, "engine_on_m"), energy.engineOnMetres);
    EXPECT_EQ(Field(line, "engine_starts"), std::to_string(energy.engineStarts));
    EXPECT_EQ(Number(line, "wheel_energy_j"), energy.wheelEnergyJ);
    EXPECT_EQ(Number(line, "fuel_burned"), energy.fuelBurned);
    // Every answer checked here starts the engine at least once, so the energy fields never
    // describe an idle lap.
    EXPECT_GT(energy.engineStarts, 0);
}

// SetUp makes a fresh folder holding the hills circuit, and TearDown deletes the folder with
// everything in it. Each test therefore starts from the same single file.
class OptimiseCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::TestFolder("korlan-optimise-");
        test::WriteHillsCircuit(circuit());
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] fs::path circuit() const { return dir_ / "hills.cir"; }

    [[nodiscard]] static Outcome Run(std::vector<std::string> args) {
        // Puts the subcommand in front, so every case lists only what follows "optimise" on the
        // command line.
        args.insert(args.begin(), "optimise");
        return test::RunTool(args);
    }

private:
    fs::path dir_;
};

// The options given after the circuit file, and the request that should mean the same to the
// library. The test holds only if the tool turns the options into exactly this request.
struct AnswerCase {
    std::vector<std::string> options;
    OptimiseRequest request;
};

// gtest prints a failing case by its options joined with spaces; a case with no options prints
// nothing.
void PrintTo(const AnswerCase& c, std::ostream* out) {
    for (const std::string& option : c.options) {
        *out << option << ' ';
    }
}

class OptimiseAnswers : public OptimiseCommand, public ::testing::WithParamInterface<AnswerCase> {};

// The line holds the library's answer and the figures of its lap on the loaded circuit.
TEST_P(OptimiseAnswers, TheLibrarysAnswerWithItsLapsFigures) {
    // The circuit file comes first and the case's options follow in their own order, since some
    // cases put --flying last.
    std::vector<std::string> args{circuit().string()};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    ASSERT_FALSE(outcome.out.empty());
    ASSERT_EQ(outcome.out.back(), '\n');
    // With the one trailing newline removed, finding no other newline proves the whole answer is a
    // single line.
    const std::string line = outcome.out.substr(0, outcome.out.size() - 1);
    ASSERT_EQ(line.find('\n'), std::string::npos);

    // Each key must be present and must sit no earlier than the key before it, which fixes the
    // order in which the tool prints them.
    std::size_t previous = 0;
    for (const char* key :
         {"feasible", "strategy", "motor_distance", "average_speed_kmh", "motor_time", "fuel",
          "total_kms", "engine_on_s", "engine_on_m", "engine_starts", "wheel_energy_j",
          "fuel_burned", "captions", "strategies_covered", "seconds", "proven", "objective"}) {
        // The quotes on both sides of the key and the ": " after it keep "fuel" from matching
        // inside "fuel_burned".
        const std::size_t at = line.find(std::string("\"") + key + "\": ");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GE(at, previous) << key;
        previous = at;
    }
    EXPECT_EQ(Field(line, "feasible"), "true");
    EXPECT_GE(Number(line, "seconds"), 0.0);
    // A finished three-point search always reports its answer as proven.
    EXPECT_EQ(Field(line, "proven"), "true");
    // The objective prints as a quoted word, so the expected text includes the quotes.
    EXPECT_EQ(Field(line, "objective"),
              GetParam().request.objective == Objective::Burned ? "\"burned\"" : "\"figure\"");

    // The circuit is loaded again in this process, so the library's answer is computed apart from
    // the tool. LoadCircuit returns nothing true on success, hence ASSERT_FALSE.
    auto state = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(circuit(), *state));
    // The search runs up to the largest lap limit that the slider range allows for this lap's
    // length. The tool must use the same limit for the answers to match.
    const int lapLimit = SliderRangeFor(LapLength(*state)).value().maximum;
    const OptimiseResult best = Optimise(*state, lapLimit, GetParam().request);
    ASSERT_TRUE(best.feasible);
    // The strategy prints as a three-number array in the order deactivation1, activation2,
    // deactivation2.
    EXPECT_EQ(Field(line, "strategy"), "[" + std::to_string(best.strategy.deactivation1) + ", " +
                                           std::to_string(best.strategy.activation2) + ", " +
                                           std::to_string(best.strategy.deactivation2) + "]");
    EXPECT_EQ(Field(line, "strategies_covered"), std::to_string(best.strategiesCovered));

    // The strategy must be stored before the lap is simulated, and LapFigures then reads what
    // SimulateLap left in the state. Swapping these steps would read the figures of whatever was
    // there before.
    StoreStrategy(*state, best.strategy);
    SimulateLap(*state, GetParam().request.firstLapBox, lapLimit);
    const LapFigureValues figures = LapFigures(*state);
    EXPECT_EQ(Field(line, "motor_distance"), std::to_string(best.motorDistance));
    EXPECT_EQ(Number(line, "average_speed_kmh"), figures.averageSpeedKmh);
    // The printed average must equal both the re-simulated figure and the optimiser's own value,
    // so these two agree exactly.
    EXPECT_EQ(Number(line, "average_speed_kmh"), best.averageSpeedKmh);
    // Whatever the search picks, its lap must still meet the request's minimum average.
    EXPECT_GE(figures.averageSpeedKmh, GetParam().request.minAverageKmh);
    EXPECT_EQ(Number(line, "motor_time"), figures.motorTime);
    EXPECT_EQ(Number(line, "fuel"), figures.fuel);
    EXPECT_EQ(Number(line, "total_kms"), figures.totalKms);
    // The lap's energy comes from the answer's strategy, the request's first-lap box and car, and
    // the same lap limit.
    ExpectEnergy(line, LapEnergyOf(*state, best.strategy, GetParam().request.firstLapBox, lapLimit,
                                   GetParam().request.car));
    // Compared as one string, so the captions' keys, their order and their quoting all count. Each
    // caption is the library's text for the figure or the kilometre mark it names.
    EXPECT_EQ(Field(line, "captions"),
              "{\"lblASpeed\": \"" + AverageSpeedCaption(figures.averageSpeedKmh) +
                  "\", \"Label18fuel\": \"" + FuelCaption(figures.fuel) +
                  "\", \"Label18time\": \"" + MotorTimeCaption(figures.motorTime) +
                  "\", \"Label18\": \"" + TotalKmsCaption(figures.totalKms) +
                  "\", \"lblDeactivation1km\": \"" + KilometreCaption(best.strategy.deactivation1) +
                  "\", \"lblActivation2km\": \"" + KilometreCaption(best.strategy.activation2) +
                  "\", \"lblDeactivation2km\": \"" + KilometreCaption(best.strategy.deactivation2) +
                  "\"}");
}

// Each request lists the first-lap box first: 1 by default and 0 with --flying. Next come the
// minimum average and the value --min-speed sets, then the car and the objective, which is burned
// unless "figure" is given. "-0" is accepted as a minimum speed of 0, and "25.5" shows that
// fractional speeds are kept.
INSTANTIATE_TEST_SUITE_P(
    Options, OptimiseAnswers,
    ::testing::Values(
        // by default the optimiser dialog's limits: 25 km/h, and 15 km/h once reached
        AnswerCase{{}, {1, 25.0, 15.0, Car{}}},
        AnswerCase{{"--flying", "--min-average", "30"}, {0, 30.0, 15.0, Car{}}},
        AnswerCase{{"--min-speed", "20", "--flying"}, {0, 25.0, 20.0, Car{}}},
        AnswerCase{{"--min-average", "25.5", "--min-speed", "1"}, {1, 25.5, 1.0, Car{}}},
        AnswerCase{{"--min-speed", "0"}, {1, 25.0, 0.0, Car{}}},
        AnswerCase{{"--min-average", "0", "--min-speed", "-0"}, {1, 0.0, 0.0, Car{}}},
        // the fuel burned unless told; the engine-on distance as it always was
        AnswerCase{{"--flying", "--objective", "burned"}, {0, 25.0, 15.0, Car{}}},
        AnswerCase{{"--flying", "--objective", "figure"},
                   {0, 25.0, 15.0, Car{}, Objective::Figure}},
        AnswerCase{{"--objective", "figure", "--min-speed", "20"},
                   {1, 25.0, 20.0, Car{}, Objective::Figure}}));

// pulses is the most pulses the library is asked for; the tool's "auto" is checked against 8.
struct PulseCase {
    std::vector<std::string> options;
    OptimiseRequest request;
    int pulses;
};

void PrintTo(const PulseCase& c, std::ostream* out) {
    for (const std::string& option : c.options) {
        *out << option << ' ';
    }
}

class OptimisePulses : public OptimiseCommand, public ::testing::WithParamInterface<PulseCase> {};

// The stretches of the "pulses" array, as [[s, e], ...].
std::vector<PulseStretch> PulsesOf(const std::string& line) {
    std::vector<PulseStretch> stretches;
    const std::size_t at = line.find("\"pulses\": [");
    const std::size_t end = line.find("]]", at);
    const std::string text = line.substr(at, end == std::string::npos ? 0 : end + 2 - at);
    const std::regex pair(R"(\[([0-9]+), ([0-9]+)\])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair);
         it != std::sregex_iterator(); ++it) {
        stretches.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    }
    return stretches;
}

// --pulses prints the library's pulse plan in its keys' order, with the figures of the plan's
// lap as the lap model gives them.
TEST_P(OptimisePulses, TheLibrarysPlanWithItsLapsFigures) {
    std::vector<std::string> args{circuit().string()};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The first newline must be the last character, so the answer is exactly one line.
    ASSERT_EQ(outcome.out.find('\n'), outcome.out.size() - 1);
    const std::string& line = outcome.out;
    std::size_t previous = 0;
    for (const char* key :
         {"feasible", "pulses", "motor_distance", "average_speed_kmh", "motor_time", "fuel",
          "engine_on_s", "engine_on_m", "engine_starts", "wheel_energy_j", "fuel_burned",
          "lap_time", "proven", "lower_bound", "gap_percent", "seconds"}) {
        const std::size_t at = line.find(std::string("\"") + key + "\": ");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GE(at, previous) << key;
        previous = at;
    }
    // A pulse answer shows its plan in place of a strategy, so no "strategy" key may appear at
    // all.
    EXPECT_EQ(line.find("\"strategy\""), std::string::npos);

    auto state = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(circuit(), *state));
    const int lapLimit = SliderRangeFor(LapLength(*state)).value().maximum;
    // Qualified with korlan:: because, inside this test body, the bare name OptimisePulses means
    // the fixture class.
    const PulseResult best =
        korlan::OptimisePulses(*state, lapLimit, GetParam().request, GetParam().pulses);
    ASSERT_TRUE(best.feasible);
    EXPECT_EQ(PulsesOf(line), best.plan.stretches);
    // The plan may use fewer pulses than the most allowed, never more.
    EXPECT_LE(best.plan.pulses(), static_cast<std::size_t>(GetParam().pulses));
    // Simulating the plan leaves the state that LapFigures reads next, and run.steps gives the lap
    // time.
    const LapRun run = SimulateLap(*state, best.plan, GetParam().request.firstLapBox, lapLimit);
    const LapFigureValues figures = LapFigures(*state);
    EXPECT_EQ(Field(line, "motor_distance"), std::to_string(best.motorDistance));
    EXPECT_EQ(Number(line, "average_speed_kmh"), figures.averageSpeedKmh);
    EXPECT_GE(figures.averageSpeedKmh, GetParam().request.minAverageKmh);
    EXPECT_EQ(Number(line, "motor_time"), figures.motorTime);
    EXPECT_EQ(Number(line, "fuel"), figures.fuel);
    ExpectEnergy(line, LapEnergyOf(*state, best.plan, GetParam().request.firstLapBox, lapLimit,
                                   GetParam().request.car));
    // A lap of n steps prints n - 1 as its lap time: 301 steps give 300.
    EXPECT_EQ(Field(line, "lap_time"), std::to_string(run.steps - 1));
    EXPECT_EQ(Field(line, "engine_on_s"), std::to_string(best.engineOnSeconds));
    // The search sums its steps' metres in its own order: the lap's own count may differ in ulps.
    EXPECT_NEAR(Number(line, "engine_on_m"), best.engineOnMetres, 1e-9);
    EXPECT_EQ(Field(line, "engine_starts"), std::to_string(best.engineStarts));
    // Every case here drives the default car, so the wheel energy is that car's engine power times
    // the engine-on seconds.
    EXPECT_EQ(Number(line, "wheel_energy_j"), Car{}.enginePowerW * best.engineOnSeconds);
    EXPECT_EQ(Number(line, "fuel_burned"), best.fuelBurned);
    // With at most two pulses the answer is always proven, its lower bound equals its fuel burned,
    // and its gap is 0. With more pulses, proven follows the library's own flag.
    if (GetParam().pulses <= 2) {
        EXPECT_EQ(Field(line, "proven"), "true");
        EXPECT_EQ(Field(line, "lower_bound"), Field(line, "fuel_burned"));
        EXPECT_EQ(Field(line, "gap_percent"), "0");
    } else {
        EXPECT_EQ(Field(line, "proven"), best.proven ? "true" : "false");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptimisePulses,
    ::testing::Values(
        PulseCase{{"--pulses", "2"}, {1, 25.0, 15.0, Car{}}, 2},
        PulseCase{{"--flying", "--pulses", "1"}, {0, 25.0, 15.0, Car{}}, 1},
        PulseCase{{"--pulses", "2", "--flying", "--min-average", "30"}, {0, 30.0, 15.0, Car{}}, 2},
        PulseCase{{"--pulses", "auto", "--min-speed", "0"}, {1, 25.0, 0.0, Car{}}, 8}));

// On a standing start two pulses are the window's strategies: the same least motor distance
// as the plain optimise.
TEST_F(OptimiseCommand, TwoPulsesOnAStandingStartAreTheBestStrategy) {
    const Outcome plain = Run({circuit().string()});
    const Outcome pulses = Run({circuit().string(), "--pulses", "2"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(pulses.status, 0) << pulses.err;
    // Only the motor distance is compared, because the two answers print different keys: a
    // strategy in one, pulses in the other.
    EXPECT_EQ(Field(pulses.out, "motor_distance"), Field(plain.out, "motor_distance"));
}

// With more than two pulses the fuel burned has the energy balance's bound at once: the gap is
// that of the bound, in fuel burned, and the answer is proven when the bound meets it.
TEST_F(OptimiseCommand, TheEnergyBoundGivesTheGapOfAPlanOfMorePulses) {
    const Outcome plain = Run({circuit().string(), "--pulses", "3"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const double fuel = Number(plain.out, "fuel_burned");
    const double bound = Number(plain.out, "lower_bound");
    EXPECT_GE(bound, 0.0);
    EXPECT_LE(bound, fuel);
    // For example, 2.0 burned against a bound of 1.5 gives a gap of 100 × 0.5 / 2.0 = 25 %.
    EXPECT_DOUBLE_EQ(Number(plain.out, "gap_percent"), 100.0 * (fuel - bound) / fuel);
    EXPECT_EQ(Field(plain.out, "proven"), bound == fuel ? "true" : "false");
}

TEST_F(OptimiseCommand, NoPulsePlanSaysSoWithStatusOne) {
    // rfind from position 0 tests only the prefix. The seconds value after it differs from run to
    // run.
    const Outcome outcome = Run({circuit().string(), "--pulses", "2", "--min-average", "200"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out.rfind("{\"feasible\": false, \"proven\": true, \"lower_bound\": null, "
                                "\"gap_percent\": null, \"seconds\": ",
                                0),
              0U)
        << outcome.out;
}

TEST_F(OptimiseCommand, NothingFeasibleSaysSoWithStatusOne) {
    const Outcome outcome = Run({circuit().string(), "--min-average", "200"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    auto state = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(circuit(), *state));
    const auto m = static_cast<std::uint64_t>(SliderRangeFor(LapLength(*state)).value().maximum);
    // The full count of the search, which is C(m+3, 3), is printed even though nothing is
    // feasible; with m = 2 it is 5·4·3/6 = 10. The 64-bit width keeps the product from overflowing
    // for a long lap limit.
    const std::string covered = std::to_string((m + 3) * (m + 2) * (m + 1) / 6);
    EXPECT_EQ(outcome.out.rfind("{\"feasible\": false, \"strategies_covered\": " + covered +
                                    ", \"seconds\": ",
                                0),
              0U)
        << outcome.out;
    // The line still closes its object and ends with one newline, after the seconds key.
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - 2), "}\n");
    EXPECT_EQ(Field(outcome.out, "proven"), "true"); // no strategy at all, and that is proven
}

// With --progress, lines on the error stream say how far the search is and the least motor
// distance found so far; the last one, at 100 %, names the answer's.
TEST_F(OptimiseCommand, ProgressLinesOnTheErrorStream) {
    // Without --progress nothing at all is written to stderr, as the answer tests check.
    const Outcome outcome = Run({circuit().string(), "--progress", "--min-average", "25"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.err);
    std::vector<std::string> progress;
    for (std::string line; std::getline(lines, line);) {
        progress.push_back(line);
    }
    ASSERT_FALSE(progress.empty());
    // The percentage is 0 to 100 with no leading zeros. Each line names either the best motor
    // distance so far or that nothing is found yet.
    const std::regex form(R"(optimise: ([0-9]|[1-9][0-9]|100)% done, )"
                          R"((best so far [0-9]+ m motor distance|nothing found yet))");
    for (const std::string& line : progress) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
    }
    // The last progress line carries the same motor distance as the answer on stdout.
    EXPECT_EQ(progress.back(), "optimise: 100% done, best so far " +
                                   Field(outcome.out, "motor_distance") + " m motor distance");
    EXPECT_EQ(Field(outcome.out, "proven"), "true");
}

// Ctrl+C (SIGINT) stops the search cleanly: the line still comes, with the best strategy found
// so far (if any) marked unproven, and the status is 3.
TEST_F(OptimiseCommand, CtrlCStopsTheSearchWithTheBestSoFarUnproven) {
    // The busy lap gives a search long enough to still be running when the signal arrives.
    const fs::path lap = circuit().parent_path() / "busy.cir";
    test::WriteBusyLap(lap);
    test::RunningTool tool({"optimise", lap.string(), "--min-average", "25"});
    ASSERT_TRUE(tool.started());
    // The signal is sent only after WaitUntilCatching has returned true within 60 seconds.
    ASSERT_TRUE(tool.WaitUntilCatching(SIGINT, std::chrono::seconds(60)));
    tool.Send(SIGINT);
    const Outcome outcome = tool.Wait();
    ASSERT_EQ(outcome.status, 3) << outcome.err;
    ASSERT_FALSE(outcome.out.empty());
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1);
    EXPECT_EQ(Field(outcome.out, "proven"), "false");
    // An interrupted search prints 0 strategies covered, whatever it had reached.
    EXPECT_EQ(Field(outcome.out, "strategies_covered"), "0");
    EXPECT_NE(outcome.err.find("korlan-lap: optimise interrupted: "), std::string::npos)
        << outcome.err;
    // The search may be stopped before it finds anything, and then the answer is infeasible with
    // no speed to check.
    if (Field(outcome.out, "feasible") == "true") {
        // The best so far is a strategy that meets the request, if not the least.
        EXPECT_GE(Number(outcome.out, "average_speed_kmh"), 25.0);
    }
}

// Ctrl+C stops a pulse search the same way: the best plan so far, unproven, status 3.
TEST_F(OptimiseCommand, CtrlCStopsThePulseSearchWithTheBestSoFarUnproven) {
    const fs::path lap = circuit().parent_path() / "busy.cir";
    test::WriteBusyLap(lap);
    test::RunningTool tool({"optimise", lap.string(), "--pulses", "auto"});
    ASSERT_TRUE(tool.started());
    ASSERT_TRUE(tool.WaitUntilCatching(SIGINT, std::chrono::seconds(60)));
    tool.Send(SIGINT);
    const Outcome outcome = tool.Wait();
    ASSERT_EQ(outcome.status, 3) << outcome.err;
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1);
    EXPECT_EQ(Field(outcome.out, "proven"), "false");
    EXPECT_NE(outcome.err.find("korlan-lap: optimise interrupted: "), std::string::npos)
        << outcome.err;
    if (Field(outcome.out, "feasible") == "true") {
        EXPECT_GE(Number(outcome.out, "average_speed_kmh"), 25.0);
    }
}

struct RefusedCase {
    std::vector<std::string> args; // "FILE" stands for the circuit file
    std::string message;           // what the one line on stderr says after "korlan-lap: "
};

// Each argument is quoted, so an empty argument shows as '' in a failing case's name.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    for (const std::string& arg : c.args) {
        *out << '\'' << arg << "' ";
    }
}

class OptimiseRefuses : public OptimiseCommand,
                        public ::testing::WithParamInterface<RefusedCase> {};

// A refused command prints nothing on stdout and exactly one line on stderr, the given message
// after the program's prefix, with status 2.
TEST_P(OptimiseRefuses, WithOneLineAndStatusTwo) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        args.push_back(arg == "FILE" ? circuit().string() : arg);
    }
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "korlan-lap: " + GetParam().message + "\n");
}

// Speeds must be finite decimals of 0 or more, and "nan", "inf", "" and trailing units are
// refused. Words such as "burned" and "auto" must be in lower case. --pulses takes 1 to 8 or
// "auto", and --bound takes whole seconds from 1 to 86400, and only with --pulses.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, OptimiseRefuses,
    ::testing::Values(
        RefusedCase{{}, "optimise: no circuit FILE given (try --help)"},
        RefusedCase{{"--flying"}, "optimise: no circuit FILE given (try --help)"},
        RefusedCase{{"FILE", "--fast"}, "optimise: unknown option '--fast' (try --help)"},
        RefusedCase{{"FILE", "FILE2"}, "optimise: unexpected argument 'FILE2' after FILE"},
        RefusedCase{{"FILE", "--min-average"},
                    "optimise: --min-average needs a speed in km/h after it"},
        RefusedCase{{"FILE", "--min-speed", "fast"},
                    "optimise: --min-speed needs a speed in km/h, not 'fast'"},
        RefusedCase{{"FILE", "--objective", "Burned"},
                    "optimise: --objective needs \"burned\" or \"figure\", not 'Burned'"},
        RefusedCase{{"FILE", "--min-average", "25kmh"},
                    "optimise: --min-average needs a speed in km/h, not '25kmh'"},
        RefusedCase{{"FILE", "--min-average", ""},
                    "optimise: --min-average needs a speed in km/h, not ''"},
        RefusedCase{{"FILE", "--min-speed", "nan"},
                    "optimise: --min-speed needs a speed in km/h, not 'nan'"},
        RefusedCase{{"FILE", "--min-average", "inf"},
                    "optimise: --min-average needs a speed in km/h, not 'inf'"},
        RefusedCase{{"FILE", "--min-average", "-1"},
                    "optimise: --min-average must be 0 or more, not '-1'"},
        RefusedCase{{"FILE", "--min-speed", "-0.5"},
                    "optimise: --min-speed must be 0 or more, not '-0.5'"},
        RefusedCase{{"FILE", "--pulses"},
                    "optimise: --pulses needs \"auto\" or a number of pulses after it"},
        RefusedCase{{"FILE", "--pulses", "0"},
                    "optimise: --pulses needs \"auto\" or a whole "
                    "number of pulses from 1 to 8, not '0'"},
        RefusedCase{{"FILE", "--pulses", "9"},
                    "optimise: --pulses needs \"auto\" or a whole "
                    "number of pulses from 1 to 8, not '9'"},
        RefusedCase{{"FILE", "--pulses", "x"},
                    "optimise: --pulses needs \"auto\" or a whole "
                    "number of pulses from 1 to 8, not 'x'"},
        RefusedCase{{"FILE", "--pulses", "2.5"},
                    "optimise: --pulses needs \"auto\" or a whole "
                    "number of pulses from 1 to 8, not '2.5'"},
        RefusedCase{{"FILE", "--pulses", ""},
                    "optimise: --pulses needs \"auto\" or a whole "
                    "number of pulses from 1 to 8, not ''"},
        RefusedCase{{"FILE", "--bound", "10"},
                    "optimise: --bound needs --pulses (the three-point optimum is always proven)"},
        RefusedCase{{"FILE", "--pulses", "3", "--bound"},
                    "optimise: --bound needs a number of seconds after it"},
        RefusedCase{{"FILE", "--pulses", "3", "--bound", "0"},
                    "optimise: --bound needs a whole number of seconds from 1 to 86400, not '0'"},
        RefusedCase{{"FILE", "--pulses", "auto", "--bound", "1.5"},
                    "optimise: --bound needs a whole number of seconds from 1 to 86400, not "
                    "'1.5'"},
        RefusedCase{{"FILE", "--pulses", "Auto"},
                    "optimise: --pulses needs \"auto\" or a "
                    "whole number of pulses from 1 to 8, not "
                    "'Auto'"}));

// Only the program prefix, the file's path and a single line are checked, so the wording of the
// error may change.
TEST_F(OptimiseCommand, MissingFileIsNamed) {
    const Outcome outcome = Run({"/nonexistent/lap.cir"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("korlan-lap: ", 0), 0U);
    EXPECT_NE(outcome.err.find("/nonexistent/lap.cir"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1);
}

} // namespace
} // namespace korlan
