/*
 * Runs front, race and race --pulses, and --car on every command, as separate processes on the
 * hills circuit. Each whole output line is compared with one rebuilt here from the library's
 * ComputeFront, PlanRace and PlanPulseRace answers. The fixture writes the circuit, a heavy car
 * file and a car file with a negative mass into a fresh folder. It loads the circuit once into a
 * state that the expected lines are built from. To rebuild a race's energy, the laps are traced in
 * driving order, and each lap starts with the engine as the lap before it ended.
 */
#include "json.h"

#include "carfile.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstart.h"
#include "laptrace.h"
#include "modglobal.h"
#include "optimiser.h"
#include "pulseplan.h"
#include "pulserace.h"
#include "raceplan.h"
#include "tracktables.h"
#include "tradeoff.h"

#include "busylap.h"
#include "hillscircuit.h"
#include "outputfields.h"
#include "runtool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// korlan-lap front and race, and --car on every command, run as separate processes on a small
// circuit file and compared with the library's answers.
namespace korlan {
namespace {

namespace fs = std::filesystem;

using cli::JsonNumber;
using test::Field;
using test::Outcome;

// A car unlike the default one: it changes every answer.
Car HeavyCar() {
    // Written to the car file in SetUp and used again to build the expected answers. The file must
    // carry each of these fields through to the tool unchanged.
    Car car;
    car.name = "Heavy";
    car.massKg = 95.0;
    car.enginePowerW = 240.0;
    car.rollingResistanceN = 5.0;
    car.fuelEnergy = 34200.0;
    car.flyingLapStartSpeed = 8.0;
    car.engineStartEnergyJ = 1500.0;
    return car;
}

class RaceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::TestFolder("korlan-race-");
        test::WriteHillsCircuit(circuit());
        ASSERT_FALSE(WriteCarFile(car().string(), HeavyCar(), false));
        // The negative mass makes every command given this file refuse it with the BrokenCar
        // message.
        std::ofstream(badCar()) << R"({"name": "Broken", "mass_kg": -1})";
        // The circuit is loaded once per test; the expected answers are computed from this state
        // and the lap limit derived from it.
        track_ = std::make_unique<ModGlobal>();
        ASSERT_FALSE(LoadCircuit(circuit(), *track_));
        lapLimit_ = SliderRangeFor(LapLength(*track_)).value().maximum;
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] fs::path circuit() const { return dir_ / "hills.cir"; }
    [[nodiscard]] fs::path car() const { return dir_ / "heavy.json"; }
    [[nodiscard]] fs::path badCar() const { return dir_ / "broken.json"; }
    [[nodiscard]] const ModGlobal& track() const { return *track_; }
    [[nodiscard]] int lapLimit() const { return lapLimit_; }

    // "FILE" and "CAR" stand for the circuit and the car file.
    [[nodiscard]] std::vector<std::string> Args(const std::vector<std::string>& args) const {
        std::vector<std::string> named;
        for (const std::string& arg : args) {
            named.push_back(arg == "FILE"  ? circuit().string()
                            : arg == "CAR" ? car().string()
                                           : arg);
        }
        return named;
    }

private:
    fs::path dir_;
    std::unique_ptr<ModGlobal> track_;
    int lapLimit_ = 0;
};

// For example, a strategy of 20, 60 and 120 gives "[20, 60, 120]", the form the tool prints.
std::string StrategyText(const Strategy& strategy) {
    return "[" + std::to_string(strategy.deactivation1) + ", " +
           std::to_string(strategy.activation2) + ", " + std::to_string(strategy.deactivation2) +
           "]";
}

// ---- front -----------------------------------------------------------------------------------

// What a lap's engine does and burns, as every lap of front and race adds it.
std::string EnergyFields(const LapEnergy& energy) {
    // Each number goes through the tool's own JsonNumber, so the texts match exactly. The leading
    // ", " lets the fields follow other keys directly.
    return ", \"engine_on_s\": " + JsonNumber(energy.engineOnSeconds) +
           ", \"engine_on_m\": " + JsonNumber(energy.engineOnMetres) +
           ", \"engine_starts\": " + std::to_string(energy.engineStarts) +
           ", \"wheel_energy_j\": " + JsonNumber(energy.wheelEnergyJ) +
           ", \"fuel_burned\": " + JsonNumber(energy.fuelBurned);
}

// Each point's lap on its own, crossing its line with the engine off.
std::string FrontLine(const TradeOffFront& front, bool firstLap, const ModGlobal& track,
                      int lapLimit, const Car& car, const std::string& objective) {
    // Each point's lap is traced with box 1 on a standing start and 0 on a flying lap. Points are
    // joined with ", ", and the line ends with the objective's word and a newline.
    std::ostringstream line;
    line << "{\"first_lap\": " << (firstLap ? "true" : "false") << ", \"lap_limit\": " << lapLimit
         << ", \"points\": [";
    for (std::size_t i = 0; i < front.points.size(); ++i) {
        const FrontPoint& point = front.points[i];
        line << (i > 0 ? ", " : "") << "{\"lap_time\": " << point.lapTime
             << ", \"motor_distance\": " << point.motorDistance
             << ", \"strategy\": " << StrategyText(point.strategy)
             << ", \"average_speed_kmh\": " << JsonNumber(point.averageSpeedKmh)
             << ", \"fuel\": " << JsonNumber(point.fuel)
             << EnergyFields(LapEnergyOf(track, point.strategy, firstLap ? 1 : 0, lapLimit, car))
             << "}";
    }
    line << "], \"objective\": \"" << objective << "\"}\n";
    return line.str();
}

// firstLapBox is 1 by default and 0 with --flying; heavyCar picks the car from the car file.
struct FrontCase {
    std::vector<std::string> options;
    int firstLapBox;
    double minSpeedKmh;
    bool heavyCar = false;
    Objective objective = Objective::Burned;
};

void PrintTo(const FrontCase& c, std::ostream* out) {
    for (const std::string& option : c.options) {
        *out << option << ' ';
    }
}

class FrontAnswers : public RaceCommands, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(FrontAnswers, TheLibrarysFrontOnOneLine) {
    const FrontCase& c = GetParam();
    std::vector<std::string> args{"front", "FILE"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = test::RunTool(Args(args));
    // The same request goes to the library, and a non-empty front keeps the comparison from
    // passing on two empty answers.
    const TradeOffFront front =
        ComputeFront(track(), lapLimit(),
                     {c.firstLapBox, c.minSpeedKmh, c.heavyCar ? HeavyCar() : Car{}, c.objective});
    ASSERT_FALSE(front.points.empty());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, FrontLine(front, c.firstLapBox == 1, track(), lapLimit(),
                                     c.heavyCar ? HeavyCar() : Car{},
                                     c.objective == Objective::Burned ? "burned" : "figure"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, FrontAnswers,
    ::testing::Values(FrontCase{{}, 1, 15.0}, // a minimum speed of 15 km/h unless told
                      FrontCase{{"--flying"}, 0, 15.0}, FrontCase{{"--min-speed", "0"}, 1, 0.0},
                      FrontCase{{"--min-speed", "20.5", "--flying"}, 0, 20.5},
                      FrontCase{{"--car", "CAR", "--flying"}, 0, 15.0, true},
                      // the fuel burned unless told; the engine-on distance's front as it was
                      FrontCase{{"--objective", "burned", "--flying"}, 0, 15.0},
                      FrontCase{{"--objective", "figure"}, 1, 15.0, false, Objective::Figure},
                      FrontCase{{"--flying", "--objective", "figure", "--car", "CAR"},
                                0,
                                15.0,
                                true,
                                Objective::Figure}));

// A flying lap that must keep its start speed once reached: the hills slow every lap down.
TEST_F(RaceCommands, FrontWithoutFinishingLapsIsEmptyWithStatusOne) {
    const Outcome outcome =
        test::RunTool(Args({"front", "FILE", "--flying", "--min-speed", "32.976"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    // Even an empty front prints the first-lap flag, the lap limit and the objective, here burned
    // by default, on its one line.
    EXPECT_EQ(outcome.out, "{\"first_lap\": false, \"lap_limit\": " + std::to_string(lapLimit()) +
                               ", \"points\": [], \"objective\": \"burned\"}\n");
}

// ---- race ------------------------------------------------------------------------------------

std::string PulsesText(const PulsePlan& plan) {
    // For example, stretches {3, 10} and {40, 55} give "[[3, 10], [40, 55]]", and an empty plan
    // gives "[]".
    std::string text = "[";
    for (const PulseStretch& stretch : plan.stretches) {
        text += (text.size() > 1 ? ", [" : "[") + std::to_string(stretch.start) + ", " +
                std::to_string(stretch.end) + "]";
    }
    return text + "]";
}

// A lap of a race of pulse plans shows its plan in place of a strategy.
std::string LapFields(const RaceLap& lap, const LapEnergy& energy, bool pulses) {
    // Start and end speeds appear only for a lap with a start speed above 0, converted from m/s by
    // 3.6: 5 m/s prints as 18 km/h.
    return (pulses ? "\"pulses\": " + PulsesText(lap.pulses)
                   : "\"strategy\": " + StrategyText(lap.strategy)) +
           ", \"lap_time\": " + std::to_string(lap.lapTime) +
           ", \"motor_distance\": " + std::to_string(lap.motorDistance) +
           ", \"fuel\": " + JsonNumber(lap.fuel) +
           (lap.startSpeed > 0.0 ? ", \"start_speed_kmh\": " + JsonNumber(lap.startSpeed * 3.6) +
                                       ", \"end_speed_kmh\": " + JsonNumber(lap.endSpeed * 3.6)
                                 : "") +
           EnergyFields(energy);
}

// The race's laps driven one after the other, each crossing its line with the engine as the lap
// before it ended: what each lap burns, in driving order.
std::vector<LapEnergy> DrivenLaps(const RacePlan& plan, const ModGlobal& track, int lapLimit,
                                  const Car& car, bool pulses) {
    // The first lap has box 1, and each group's lap is repeated count times with box 0, so the
    // list holds 1 + the sum of the counts laps.
    std::vector<std::pair<const RaceLap*, int>> laps{{&plan.firstLap, 1}};
    for (const RaceLapGroup& group : plan.flyingLaps) {
        laps.insert(laps.end(), static_cast<std::size_t>(group.count), {&group.lap, 0});
    }
    std::vector<LapEnergy> driven;
    bool engineOn = false;
    for (const auto& [lap, box] : laps) {
        // A flying lap with a start speed drives the car set to that speed; the first lap, and any
        // lap without one, drives the car as given.
        const Car lapCar = box != 1 && lap->startSpeed > 0.0 ? FlyingAt(car, lap->startSpeed) : car;
        const LapTrace trace = pulses ? TraceLap(track, lap->pulses, box, lapLimit, lapCar)
                                      : TraceLap(track, lap->strategy, box, lapLimit, lapCar);
        // The first lap starts with the engine off; each later lap starts as the lap before ended.
        // Whether the engine was on changes what the lap burns.
        driven.push_back(LapEnergyOf(trace, lapCar, engineOn));
        engineOn = trace.steps.back().engineOn;
    }
    return driven;
}

// `pulses`: the most pulses of a race of pulse plans. Each group shows its first lap's energy.
std::string RaceLine(const RacePlan& plan, const ModGlobal& track, int lapLimit, const Car& car,
                     std::optional<int> pulses = std::nullopt) {
    std::vector<LapEnergy> driven;
    LapEnergy total;
    std::string groups = "[";
    if (plan.feasible) {
        // Energy is traced only for a feasible plan; an infeasible line has no lap fields.
        driven = DrivenLaps(plan, track, lapLimit, car, pulses.has_value());
        // driven[0] is the first lap, so the groups start at index 1. Groups of counts 2 and 3
        // show driven[1] and driven[3].
        std::size_t lap = 1;
        for (const RaceLapGroup& group : plan.flyingLaps) {
            groups += (groups.size() > 1 ? ", {\"count\": " : "{\"count\": ") +
                      std::to_string(group.count) + ", " +
                      LapFields(group.lap, driven[lap], pulses.has_value()) + "}";
            lap += static_cast<std::size_t>(group.count);
        }
        // The total adds every driven lap, not only the one shown per group.
        for (const LapEnergy& energy : driven) {
            total += energy;
        }
    }
    // pulses_most appears only for a pulse race, just after the lap count.
    std::string line = std::string("{\"feasible\": ") + (plan.feasible ? "true" : "false") +
                       ", \"laps\": " + std::to_string(plan.laps) +
                       (pulses ? ", \"pulses_most\": " + std::to_string(*pulses) : "") +
                       ", \"race_distance\": " + JsonNumber(plan.raceDistance) +
                       ", \"time_limit\": " + JsonNumber(plan.timeLimit);
    if (plan.feasible) {
        line += ", \"first_lap\": {" + LapFields(plan.firstLap, driven[0], pulses.has_value()) +
                "}, \"flying_laps\": " + groups + "]" +
                ", \"race_time\": " + std::to_string(plan.raceTime) +
                ", \"race_average_kmh\": " + JsonNumber(plan.raceAverageKmh) +
                ", \"motor_distance\": " + std::to_string(plan.motorDistance) +
                ", \"fuel\": " + JsonNumber(plan.fuel) +
                ", \"fuel_per_km\": " + JsonNumber(plan.fuelPerKm) + EnergyFields(total);
    }
    return line + "}\n";
}

struct RaceCase {
    std::vector<std::string> options;
    RaceRequest request;
    int status = 0;
};

void PrintTo(const RaceCase& c, std::ostream* out) {
    for (const std::string& option : c.options) {
        *out << option << ' ';
    }
}

class RaceAnswers : public RaceCommands, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(RaceAnswers, TheLibrarysPlanOnOneLine) {
    const RaceCase& c = GetParam();
    std::vector<std::string> args{"race", "FILE"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = test::RunTool(Args(args));
    const RacePlan plan = PlanRace(track(), lapLimit(), c.request);
    // Status 0 means the library finds a plan and status 1 that it finds none; the tool must
    // agree.
    EXPECT_EQ(plan.feasible, c.status == 0);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, RaceLine(plan, track(), lapLimit(), c.request.car));
    int flyingLaps = 0;
    for (const RaceLapGroup& group : plan.flyingLaps) {
        flyingLaps += group.count;
    }
    // A feasible plan's groups cover every lap after the first, so their counts add up to laps -
    // 1.
    EXPECT_EQ(flyingLaps, plan.feasible ? c.request.laps - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Options, RaceAnswers,
    ::testing::Values(
        // six laps at 25 km/h, 15 km/h once reached, unless told
        RaceCase{{}, {6, 25.0, 15.0, Car{}}}, RaceCase{{"--laps", "1"}, {1, 25.0, 15.0, Car{}}},
        // driven as one drive, no lap after the first keeps 15 km/h over these hills at such
        // an average from where the lap before leaves it
        RaceCase{{"--laps", "2", "--min-average", "29"}, {2, 29.0, 15.0, Car{}}, 1},
        RaceCase{{"--min-average", "31"}, {6, 31.0, 15.0, Car{}}, 1},
        RaceCase{{"--min-average", "0", "--min-speed", "0"}, {6, 0.0, 0.0, Car{}}},
        RaceCase{{"--car", "CAR", "--laps", "3"}, {3, 25.0, 15.0, HeavyCar()}},
        // the laps' fronts by the fuel burned unless told, or by the engine-on distance
        RaceCase{{"--objective", "figure"}, {6, 25.0, 15.0, Car{}, Objective::Figure}},
        RaceCase{{"--objective", "burned", "--min-average", "31"}, {6, 31.0, 15.0, Car{}}, 1},
        // no plan keeps so high an average: the limits, and status 1
        RaceCase{{"--min-average", "200"}, {6, 200.0, 15.0, Car{}}, 1}));

// ---- race --pulses ----------------------------------------------------------------------------

struct PulseRaceCase {
    std::vector<std::string> options;
    RaceRequest request;
    int pulses = 0;
    int status = 0;
};

void PrintTo(const PulseRaceCase& c, std::ostream* out) {
    for (const std::string& option : c.options) {
        *out << option << ' ';
    }
}

class PulseRaceAnswers : public RaceCommands,
                         public ::testing::WithParamInterface<PulseRaceCase> {};

TEST_P(PulseRaceAnswers, TheLibrarysPlanWithEachLapsPulses) {
    const PulseRaceCase& c = GetParam();
    std::vector<std::string> args{"race", "FILE"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = test::RunTool(Args(args));
    const RacePlan plan = PlanPulseRace(track(), lapLimit(), c.request, c.pulses);
    EXPECT_EQ(plan.feasible, c.status == 0);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, RaceLine(plan, track(), lapLimit(), c.request.car, c.pulses));
    // A pulse race shows pulses in each lap, so no strategy key may appear anywhere on the line.
    EXPECT_EQ(outcome.out.find("strategy"), std::string::npos);
}

// "auto" is checked against a library limit of 8 pulses.
INSTANTIATE_TEST_SUITE_P(
    Options, PulseRaceAnswers,
    ::testing::Values(
        PulseRaceCase{{"--pulses", "2"}, {6, 25.0, 15.0, Car{}}, 2},
        PulseRaceCase{{"--laps", "1", "--pulses", "auto"}, {1, 25.0, 15.0, Car{}}, 8},
        PulseRaceCase{
            {"--pulses", "1", "--laps", "3", "--min-average", "29"}, {3, 29.0, 15.0, Car{}}, 1, 1},
        PulseRaceCase{{"--pulses", "auto", "--min-average", "0", "--min-speed", "0"},
                      {6, 0.0, 0.0, Car{}},
                      8},
        PulseRaceCase{
            {"--car", "CAR", "--pulses", "3", "--laps", "2"}, {2, 25.0, 15.0, HeavyCar()}, 3},
        // no plan keeps so high an average: the limits, and status 1
        PulseRaceCase{
            {"--pulses", "auto", "--min-average", "200"}, {6, 200.0, 15.0, Car{}}, 8, 1}));

// Two pulses do at least as well as the strategies, whose plans have two at most; --progress
// leaves the answer alone and ends with the best race's motor distance.
TEST_F(RaceCommands, PulsesNeverLoseToTheStrategiesAndProgressEndsWithTheAnswer) {
    const Outcome strategies = test::RunTool(Args({"race", "FILE"}));
    const Outcome pulses = test::RunTool(Args({"race", "FILE", "--pulses", "2", "--progress"}));
    ASSERT_EQ(strategies.status, 0);
    ASSERT_EQ(pulses.status, 0) << pulses.err;
    // The race's motor distance comes after its laps'.
    const auto total = [](const std::string& line) {
        return Field(line.substr(line.find("\"race_time\"")), "motor_distance");
    };
    EXPECT_LE(std::stoll(total(pulses.out)), std::stoll(total(strategies.out)));
    // --progress changes only stderr; the answer line is identical without it.
    EXPECT_EQ(pulses.out, test::RunTool(Args({"race", "FILE", "--pulses", "2"})).out);
    std::istringstream lines(pulses.err);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("race: ", 0), 0U) << line;
        last = line;
    }
    // The last progress line names the same race motor distance as the answer.
    EXPECT_EQ(last, "race: 100% done, best so far " + total(pulses.out) + " m motor distance");
}

// Ctrl+C stops the pulse race: the line still comes, with the best plan of the laps found so far
// if there is one, and the status is 3.
TEST_F(RaceCommands, CtrlCStopsThePulseRaceWithStatusThree) {
    const fs::path lap = circuit().parent_path() / "busy.cir";
    test::WriteBusyLap(lap);
    test::RunningTool tool({"race", lap.string(), "--pulses", "auto", "--min-average", "0"});
    ASSERT_TRUE(tool.started());
    ASSERT_TRUE(tool.WaitUntilCatching(SIGINT, std::chrono::seconds(60)));
    tool.Send(SIGINT);
    const Outcome outcome = tool.Wait();
    ASSERT_EQ(outcome.status, 3) << outcome.err;
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1);
    // An interrupted race still prints the most pulses asked for, 8 for "auto".
    EXPECT_EQ(Field(outcome.out, "pulses_most"), "8");
    EXPECT_NE(outcome.err.find("korlan-lap: race interrupted: "), std::string::npos) << outcome.err;
}

// ---- Refusals --------------------------------------------------------------------------------

struct RefusedCase {
    std::vector<std::string> args; // "FILE", "CAR" and "BAD" stand for the files
    std::string message;           // what the one line on stderr says after "korlan-lap: "
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    for (const std::string& arg : c.args) {
        *out << '\'' << arg << "' ";
    }
}

class Refused : public RaceCommands, public ::testing::WithParamInterface<RefusedCase> {};

// Args replaces FILE and CAR first; BAD is then replaced in both the arguments and the expected
// message.
TEST_P(Refused, WithOneLineAndStatusTwo) {
    std::vector<std::string> args;
    for (const std::string& arg : Args(GetParam().args)) {
        args.push_back(arg == "BAD" ? badCar().string() : arg);
    }
    std::string message = GetParam().message;
    const std::string marker = "BAD";
    if (const std::size_t at = message.find(marker); at != std::string::npos) {
        message.replace(at, marker.size(), badCar().string());
    }
    const Outcome outcome = test::RunTool(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "korlan-lap: " + message + "\n");
}

// BAD is replaced with the broken car file's path before the comparison.
const std::string BrokenCar =
    "car file \"BAD\": field mass_kg must be a number from 0.000001 to 1000000000, not -1";

// front accepts --car before its FILE. Options are refused where a command does not take them:
// --laps on front, --flying on race. A value glued on with "=" makes the option unknown.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, Refused,
    ::testing::Values(
        RefusedCase{{"front"}, "front: no circuit FILE given (try --help)"},
        RefusedCase{{"front", "FILE", "--laps", "3"},
                    "front: unknown option '--laps' (try --help)"},
        RefusedCase{{"front", "FILE", "FILE2"}, "front: unexpected argument 'FILE2' after FILE"},
        RefusedCase{{"front", "FILE", "--min-speed"},
                    "front: --min-speed needs a speed in km/h after it"},
        RefusedCase{{"front", "FILE", "--min-speed", "-1"},
                    "front: --min-speed must be 0 or more, not '-1'"},
        RefusedCase{{"front", "FILE", "--objective", "fuel"},
                    "front: --objective needs \"burned\" or \"figure\", not 'fuel'"},
        RefusedCase{{"race", "FILE", "--objective"},
                    "race: --objective needs \"burned\" or \"figure\" after it"},
        RefusedCase{{"race", "--laps", "2"}, "race: no circuit FILE given (try --help)"},
        RefusedCase{{"race", "FILE", "--flying"}, "race: unknown option '--flying' (try --help)"},
        RefusedCase{{"race", "FILE", "--laps"}, "race: --laps needs a number of laps after it"},
        RefusedCase{{"race", "FILE", "--laps", "0"},
                    "race: --laps needs a whole number of laps from 1 to 1000, not '0'"},
        RefusedCase{{"race", "FILE", "--laps", "1001"},
                    "race: --laps needs a whole number of laps from 1 to 1000, not '1001'"},
        RefusedCase{{"race", "FILE", "--laps", "2.5"},
                    "race: --laps needs a whole number of laps from 1 to 1000, not '2.5'"},
        RefusedCase{{"race", "FILE", "--laps", "six"},
                    "race: --laps needs a whole number of laps from 1 to 1000, not 'six'"},
        RefusedCase{{"race", "FILE", "--min-average", "fast"},
                    "race: --min-average needs a speed in km/h, not 'fast'"},
        RefusedCase{{"race", "FILE", "--pulses"},
                    "race: --pulses needs \"auto\" or a number of pulses after it"},
        RefusedCase{
            {"race", "FILE", "--pulses", "0"},
            "race: --pulses needs \"auto\" or a whole number of pulses from 1 to 8, not '0'"},
        RefusedCase{
            {"race", "FILE", "--pulses", "9"},
            "race: --pulses needs \"auto\" or a whole number of pulses from 1 to 8, not '9'"},
        RefusedCase{{"race", "FILE", "--pulses", "AUTO"},
                    "race: --pulses needs \"auto\" or a whole number of pulses from 1 to 8, not "
                    "'AUTO'"},
        RefusedCase{{"race", "FILE", "--progress=yes"},
                    "race: unknown option '--progress=yes' (try --help)"},
        RefusedCase{{"race", "FILE", "--min-speed", "inf"},
                    "race: --min-speed needs a speed in km/h, not 'inf'"},
        // --car on every command: a bad car file, a missing one, none given
        RefusedCase{{"circuit", "FILE", "--car", "BAD"}, BrokenCar},
        RefusedCase{{"simulate", "FILE", "--car", "BAD", "0,0,0"}, BrokenCar},
        RefusedCase{{"optimise", "FILE", "--car", "BAD"}, BrokenCar},
        RefusedCase{{"front", "--car", "BAD", "FILE"}, BrokenCar},
        RefusedCase{{"race", "FILE", "--car", "BAD"}, BrokenCar},
        RefusedCase{{"race", "FILE", "--car", "/nonexistent/car.json"},
                    "car file \"/nonexistent/car.json\": cannot open: no such file"},
        // A file of the process folder that opens as a regular file and fails when read.
        RefusedCase{{"simulate", "FILE", "--car", "/proc/self/mem", "0,0,0"},
                    "car file \"/proc/self/mem\": cannot read: Input/output error"},
        RefusedCase{{"circuit", "FILE", "--car"}, "circuit: --car needs a car FILE after it"},
        RefusedCase{{"simulate", "FILE", "--car"}, "simulate: --car needs a car FILE after it"},
        RefusedCase{{"optimise", "FILE", "--car"}, "optimise: --car needs a car FILE after it"},
        RefusedCase{{"front", "FILE", "--car"}, "front: --car needs a car FILE after it"},
        RefusedCase{{"race", "FILE", "--car"}, "race: --car needs a car FILE after it"}));

// ---- --car on the lap commands ----------------------------------------------------------------

TEST_F(RaceCommands, SimulateDrivesTheCarOfTheCarFile) {
    const Outcome outcome =
        test::RunTool(Args({"simulate", "FILE", "--flying", "--car", "CAR", "20,60,120"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // A copy of the loaded track, so the fixture's own state is not changed by storing the
    // strategy.
    auto state = std::make_unique<ModGlobal>(track());
    StoreStrategy(*state, Strategy::Metres(20, 60, 120));
    // Box 0 for --flying, driving the heavy car; the figures then read the state the run left.
    const LapRun run = SimulateLap(*state, 0, lapLimit(), HeavyCar());
    const LapFigureValues figures = LapFigures(*state, HeavyCar());
    EXPECT_EQ(Field(outcome.out, "steps"), std::to_string(run.steps));
    EXPECT_EQ(Field(outcome.out, "average_speed"), JsonNumber(state->AverageSpeed));
    EXPECT_EQ(Field(outcome.out, "fuel"), JsonNumber(figures.fuel));
    EXPECT_EQ(Field(outcome.out, "total_kms"), JsonNumber(figures.totalKms));
    // The same lap without --car burns a different amount, so the car file really takes effect.
    EXPECT_NE(
        Field(outcome.out, "fuel"),
        Field(test::RunTool(Args({"simulate", "FILE", "--flying", "20,60,120"})).out, "fuel"));
}

TEST_F(RaceCommands, OptimiseSearchesForTheCarOfTheCarFile) {
    const Outcome outcome = test::RunTool(Args({"optimise", "FILE", "--car", "CAR"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The default request: standing start, 25 km/h average, 15 km/h minimum speed, with the heavy
    // car.
    const OptimiseResult best = Optimise(track(), lapLimit(), {1, 25.0, 15.0, HeavyCar()});
    ASSERT_TRUE(best.feasible);
    EXPECT_EQ(Field(outcome.out, "strategy"), StrategyText(best.strategy));
    EXPECT_EQ(Field(outcome.out, "average_speed_kmh"), JsonNumber(best.averageSpeedKmh));
}

TEST_F(RaceCommands, CircuitAcceptsACarAndIgnoresIt) {
    const Outcome with = test::RunTool(Args({"circuit", "--car", "CAR", "FILE"}));
    const Outcome without = test::RunTool(Args({"circuit", "FILE"}));
    ASSERT_EQ(with.status, 0) << with.err;
    // circuit output does not depend on the car, but the car file is still read. A bad one is
    // refused, as the refusal cases show.
    EXPECT_EQ(with.out, without.out);
}

} // namespace
} // namespace korlan
