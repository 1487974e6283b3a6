// Logged runs made from the lap model, read, laid on the circuit and cut into laps: the laps,
// lap times and engine-on stretches must be those that made them.

#include "loganalysis.h"
#include "loggedenergy.h"
#include "loggedrun.h"

#include "runlog.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace korlan {
namespace {

using test::LoopCircuit;
using test::MakeLoggedRun;
using test::RunSpec;

struct RunCase {
    const char* name = "";
    RunSpec spec;
    double lapTimeTolerance = 0.0; // seconds
    double stretchTolerance = 0.0; // metres
    double largestRms = 0.0;       // metres; 0 for a log of distances
};

Expected<AnalysedLog> Analyse(const std::string& text, const ModGlobal& track) {
    const Expected<RunLog> log = ReadRunLog(text);
    if (!log) {
        return log.error();
    }
    return AnalyseLog(*log, track, Car{});
}

RunSpec Spec(double hz, double turn, double noise, bool engine, bool speed) {
    RunSpec spec;
    spec.hz = hz;
    spec.turnDegrees = turn;
    // The circuit's centre, (1000, 1000), turned and then shifted to about the log's origin.
    const double radians = turn * std::numbers::pi / 180.0;
    spec.shiftX = -1000.0 * (std::cos(radians) - std::sin(radians)) + 60.0;
    spec.shiftY = -1000.0 * (std::sin(radians) + std::cos(radians)) - 35.0;
    spec.noise = noise;
    spec.engineColumn = engine;
    spec.speedColumn = speed;
    return spec;
}

RunSpec Distances(double hz) {
    RunSpec spec = Spec(hz, 0.0, 0.0, false, false);
    spec.distances = true;
    return spec;
}

TEST(LogAnalysis, LapsAndEngineAreThoseThatMadeTheLog) {
    const auto track = LoopCircuit();
    const std::vector<RunCase> cases{
        {"1 Hz, turned, engine logged", Spec(1.0, 37.0, 0.0, true, true), 0.05, 16.0, 0.5},
        {"5 Hz, turned back, noisy, engine logged", Spec(5.0, -120.0, 1.5, true, true), 0.3, 5.0,
         2.5},
        {"1 Hz, upside down, noisy, engine inferred from speed", Spec(1.0, 200.0, 1.0, false, true),
         0.3, 30.0, 2.0},
        {"5 Hz, no engine, no speed: inferred from positions", Spec(5.0, 90.0, 0.0, false, false),
         0.05, 30.0, 0.5},
        {"distances at 1 Hz, inferred", Distances(1.0), 0.05, 30.0, 0.0},
        {"distances at 5 Hz, inferred", Distances(5.0), 0.05, 30.0, 0.0},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::MadeRun made = MakeLoggedRun(*track, c.spec);
        const Expected<AnalysedLog> analysed = Analyse(made.csv, *track);
        ASSERT_TRUE(analysed) << analysed.error().message;
        const AnalysedLog& result = *analysed;
        if (c.largestRms > 0.0) {
            ASSERT_TRUE(result.match.rmsMetres);
            EXPECT_LT(*result.match.rmsMetres, c.largestRms);
            EXPECT_NEAR(*result.match.rotationDegrees, std::remainder(-c.spec.turnDegrees, 360.0),
                        2.0);
        } else {
            EXPECT_FALSE(result.match.rmsMetres);
        }
        // A standing start at the line: lap 1 begins there; the part lap at the end is not
        // complete.
        const std::vector<LoggedLap>& laps = result.run.laps;
        ASSERT_EQ(laps.size(), static_cast<std::size_t>(c.spec.laps + 1));
        EXPECT_EQ(result.run.loggedEngine, c.spec.engineColumn);
        double previous = 0.0;
        for (int k = 0; k < c.spec.laps; ++k) {
            const LoggedLap& lap = laps[static_cast<std::size_t>(k)];
            SCOPED_TRACE("lap " + std::to_string(lap.lap));
            EXPECT_EQ(lap.lap, k + 1);
            EXPECT_TRUE(lap.complete);
            const double crossing = made.crossings[static_cast<std::size_t>(k)];
            EXPECT_NEAR(lap.startTime, previous, c.lapTimeTolerance);
            EXPECT_NEAR(lap.lapTime, crossing - previous, 2.0 * c.lapTimeTolerance);
            previous = crossing;
            const Strategy& s = c.spec.strategy;
            ASSERT_EQ(lap.engineOn.size(), 2U);
            const std::array<double, 4> expected{0.0, static_cast<double>(s.deactivation1),
                                                 static_cast<double>(s.activation2),
                                                 static_cast<double>(s.deactivation2)};
            // A standing start gives the engine a push the inference cannot miss; a flying lap's
            // first metres decide only from the next samples on.
            const std::array<double, 4> got{lap.engineOn[0].first, lap.engineOn[0].second,
                                            lap.engineOn[1].first, lap.engineOn[1].second};
            for (std::size_t b = 0; b < 4; ++b) {
                EXPECT_NEAR(got.at(b), expected.at(b), c.stretchTolerance) << "boundary " << b;
            }
            EXPECT_LT(lap.minSpeed, lap.averageSpeed);
            EXPECT_GT(lap.maxSpeed, lap.averageSpeed);
        }
        EXPECT_FALSE(laps.back().complete);
    }
}

TEST(LogAnalysis, ALogBegunMidLapListsItsFirstPartAsNotComplete) {
    const auto track = LoopCircuit();
    RunSpec spec = Spec(1.0, 15.0, 1.0, true, true);
    spec.beginAt = 40.0;
    const test::MadeRun made = MakeLoggedRun(*track, spec);
    const Expected<AnalysedLog> analysed = Analyse(made.csv, *track);
    ASSERT_TRUE(analysed) << analysed.error().message;
    const std::vector<LoggedLap>& laps = analysed.value().run.laps;
    ASSERT_EQ(laps.size(), 4U);
    EXPECT_FALSE(laps[0].complete);
    EXPECT_NEAR(laps[0].lapTime, made.crossings[0], 0.3);
    EXPECT_TRUE(laps[1].complete);
    EXPECT_NEAR(laps[1].startTime, made.crossings[0], 0.3);
    EXPECT_NEAR(laps[1].lapTime, made.crossings[1] - made.crossings[0], 0.5);
    EXPECT_TRUE(laps[2].complete);
    EXPECT_FALSE(laps[3].complete);
}

// Standing still after the laps, for long, on the road or beside it: the laps are laid as
// without the stop.
TEST(LogAnalysis, ALongStopDoesNotOutweighTheLaps) {
    const auto track = LoopCircuit();
    struct Case {
        const char* name;
        double seconds;
        double east;
    };
    for (const Case& c :
         {Case{"two hours on the road", 7200.0, 0.0}, Case{"two hours beside it", 7200.0, 25.0},
          Case{"half an hour beside it", 1800.0, 25.0}}) {
        SCOPED_TRACE(c.name);
        RunSpec spec = Spec(1.0, 37.0, 2.0, true, true);
        spec.standSeconds = c.seconds;
        spec.standEast = c.east;
        const test::MadeRun made = MakeLoggedRun(*track, spec);
        const Expected<AnalysedLog> analysed = Analyse(made.csv, *track);
        ASSERT_TRUE(analysed) << analysed.error().message;
        ASSERT_TRUE(analysed.value().match.rmsMetres);
        // The few samples on the way to a place beside the road lie off it.
        EXPECT_LT(*analysed.value().match.rmsMetres, 4.0);
        EXPECT_NEAR(*analysed.value().match.rotationDegrees, -37.0, 2.0);
        const std::vector<LoggedLap>& laps = analysed.value().run.laps;
        ASSERT_GE(laps.size(), 3U);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(laps[static_cast<std::size_t>(k)].complete);
            const double start = k == 0 ? 0.0 : made.crossings[static_cast<std::size_t>(k - 1)];
            EXPECT_NEAR(laps[static_cast<std::size_t>(k)].lapTime,
                        made.crossings[static_cast<std::size_t>(k)] - start, 0.6);
        }
    }
}

// Positions alone with a phone's scatter: the engine inferred from them holds within a tenth
// of the engine-on distance and of the top speed, and no sliver of a lap appears at the line
// (whether the log starts standing is not always told from the scatter: lap 1 may not be
// complete).
TEST(LogAnalysis, EngineInferredFromScatteredPositions) {
    const auto track = LoopCircuit();
    RunSpec logged = Spec(1.0, 37.0, 0.0, true, true);
    const Expected<AnalysedLog> truth = Analyse(MakeLoggedRun(*track, logged).csv, *track);
    ASSERT_TRUE(truth);
    const double topSpeed = truth.value().run.laps.front().maxSpeed;
    const double motorDistance = logged.strategy.MotorDistance();
    struct Case {
        double hz;
        double noise;
    };
    for (const Case& c : {Case{1.0, 2.0}, Case{5.0, 3.0}}) {
        for (unsigned seed : {1U, 2U, 3U}) {
            SCOPED_TRACE(std::to_string(c.hz) + " Hz, " + std::to_string(c.noise) + " m, seed " +
                         std::to_string(seed));
            RunSpec spec = Spec(c.hz, 37.0, c.noise, false, false);
            spec.seed = seed;
            const Expected<AnalysedLog> analysed = Analyse(MakeLoggedRun(*track, spec).csv, *track);
            ASSERT_TRUE(analysed) << analysed.error().message;
            const std::vector<LoggedLap>& laps = analysed.value().run.laps;
            ASSERT_EQ(laps.size(), static_cast<std::size_t>(spec.laps + 1));
            // Over the whole laps within a tenth; each lap's stretches end within the scatter.
            double inferred = 0.0;
            for (int k = 0; k < spec.laps; ++k) {
                const LoggedLap& lap = laps[static_cast<std::size_t>(k)];
                SCOPED_TRACE("lap " + std::to_string(lap.lap));
                EXPECT_TRUE(lap.complete || k == 0);
                EXPECT_NEAR(lap.motorDistance, motorDistance, 0.2 * motorDistance);
                EXPECT_NEAR(lap.maxSpeed, topSpeed, 0.1 * topSpeed);
                inferred += lap.motorDistance;
            }
            EXPECT_NEAR(inferred / spec.laps, motorDistance, 0.1 * motorDistance);
        }
    }
}

// The first lines of a log: its header and `samples` samples.
std::string FirstSamples(const std::string& csv, int samples) {
    std::size_t end = 0;
    for (int line = 0; line <= samples; ++line) {
        end = csv.find('\n', end) + 1;
    }
    return csv.substr(0, end);
}

// A log that covers too little of the lap to tell where it lies is refused, never laid
// anywhere.
TEST(LogAnalysis, RefusesALogTooShortToLay) {
    const auto track = LoopCircuit();
    const std::string run = MakeLoggedRun(*track, Spec(1.0, 37.0, 1.0, true, true)).csv;
    std::string elsewhere = "time_s,lat,lon\n";
    for (int i = 0; i < 3; ++i) {
        double latitude = 0.0;
        double longitude = 0.0;
        test::ToDegrees(5000.0 + 9.0 * i, 3000.0 + 2.0 * i, latitude, longitude);
        elsewhere += std::to_string(i) + ',' + std::to_string(latitude) + ',' +
                     std::to_string(longitude) + '\n';
    }
    const std::vector<std::pair<const char*, std::string>> cases{
        {"three samples", FirstSamples(run, 3)},
        {"the first 40 s", FirstSamples(run, 40)},
        {"three samples of another road", elsewhere},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const Expected<AnalysedLog> analysed = Analyse(text, *track);
        ASSERT_FALSE(analysed);
        EXPECT_EQ(analysed.error().message.rfind("too short to lay on the circuit", 0), 0U)
            << analysed.error().message;
        EXPECT_EQ(analysed.error().message.find('\n'), std::string::npos);
    }
    // Half a lap and more is laid where it was driven.
    const Expected<AnalysedLog> half = Analyse(FirstSamples(run, 90), *track);
    ASSERT_TRUE(half) << half.error().message;
    EXPECT_NEAR(*half.value().match.rotationDegrees, -37.0, 2.0);
}

TEST(LogAnalysis, RefusesALogThatDoesNotFollowTheCircuit) {
    const auto track = LoopCircuit();
    RunSpec backwards = Spec(1.0, 30.0, 0.0, false, true);
    backwards.backwards = true;
    RunSpec distancesBackwards = Distances(1.0);
    distancesBackwards.backwards = true;
    RunSpec wandering = Spec(1.0, 30.0, 25.0, false, true);
    const std::vector<std::pair<RunSpec, const char*>> cases{
        {backwards, "driven the other way round"},
        {distancesBackwards, "driven the other way round"},
        {wandering, "does not follow the circuit"},
    };
    for (const auto& [spec, problem] : cases) {
        SCOPED_TRACE(problem);
        const Expected<AnalysedLog> analysed = Analyse(MakeLoggedRun(*track, spec).csv, *track);
        ASSERT_FALSE(analysed);
        EXPECT_NE(analysed.error().message.find(problem), std::string::npos)
            << analysed.error().message;
    }
    // Another road: the same shape half as large again.
    std::string other = "time_s,lat,lon\n";
    for (int i = 0; i < 200; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / 200.0;
        double latitude = 0.0;
        double longitude = 0.0;
        test::ToDegrees(600.0 * std::cos(angle), 150.0 * std::sin(angle), latitude, longitude);
        other += std::to_string(i) + ',' + std::to_string(latitude) + ',' +
                 std::to_string(longitude) + '\n';
    }
    const Expected<AnalysedLog> analysed = Analyse(other, *track);
    ASSERT_FALSE(analysed);
    EXPECT_NE(analysed.error().message.find("does not follow the circuit"), std::string::npos);
}

TEST(LogAnalysis, SwitchPointsEarlyOrLateAgainstThePlan) {
    const auto track = LoopCircuit();
    const int lapLimit = static_cast<int>(std::lround(track->CumDistance(PointCount)));
    const PlannedLap plan = PlanLap(*track, Strategy::Metres(300, 650, 1000), 1, lapLimit, Car{});
    ASSERT_TRUE(plan.lapTime);
    struct Case {
        Strategy driven;
        double deactivation1;
        double activation2;
        double deactivation2;
    };
    const std::vector<Case> cases{
        {Strategy::Metres(300, 650, 1000), 0.0, 0.0, 0.0},
        {Strategy::Metres(360, 650, 1000), 60.0, 0.0, 0.0},
        {Strategy::Metres(300, 580, 940), 0.0, -70.0, -60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deactivation1 + 10.0 * c.activation2);
        RunSpec spec = Spec(5.0, 10.0, 0.5, true, true);
        spec.strategy = c.driven;
        const Expected<AnalysedLog> analysed = Analyse(MakeLoggedRun(*track, spec).csv, *track);
        ASSERT_TRUE(analysed) << analysed.error().message;
        const LoggedLap& lap = analysed.value().run.laps.front();
        const VersusPlan versus = CompareWithPlan(lap, plan);
        ASSERT_TRUE(versus.deactivation1 && versus.activation2 && versus.deactivation2);
        EXPECT_NEAR(*versus.deactivation1, c.deactivation1, 5.0);
        EXPECT_NEAR(*versus.activation2, c.activation2, 5.0);
        EXPECT_NEAR(*versus.deactivation2, c.deactivation2, 5.0);
        EXPECT_NEAR(versus.motorDistance, c.driven.MotorDistance() - plan.strategy.MotorDistance(),
                    8.0);
        ASSERT_TRUE(versus.lapTime);
        // More engine is a quicker lap, less a slower one.
        const int more = c.driven.MotorDistance() - plan.strategy.MotorDistance();
        if (more == 0) {
            EXPECT_NEAR(*versus.lapTime, 0.0, 0.2);
        } else {
            EXPECT_LT(*versus.lapTime * more, 0.0);
        }
    }
}

} // namespace
} // namespace korlan

namespace korlan {
namespace {

// The time the samples spend with the engine on within a lap, each sample standing for the
// time to the next: a count of its own, true to a sample's time at each switch.
double SampledEngineSeconds(const AnalysedLog& log, const LoggedLap& lap) {
    double seconds = 0.0;
    for (std::size_t i = lap.firstSample; i < lap.endSample && i + 1 < log.points.size(); ++i) {
        if (log.run.engineOn[i]) {
            seconds += log.points[i + 1].time - log.points[i].time;
        }
    }
    return seconds;
}

// What a logged lap's engine burned: the time over its engine-on stretches, and a start for each
// stretch but the one an engine still on runs into across the line. With the engine on from 650 m
// to beyond the lap it runs across every line, so of the first stretches only the standing
// start's is a start; with 650 m to 1000 m each lap starts the engine twice. The last lap of the
// log ends before its second stretch.
TEST(LogAnalysis, EngineTimeAndStartsOfEachLap) {
    const auto track = LoopCircuit();
    Car car;
    car.engineStartEnergyJ = 2000.0;
    for (const int deactivation2 : {1000, 30000}) {
        SCOPED_TRACE(deactivation2);
        RunSpec spec = Spec(5.0, 0.0, 0.0, true, true);
        spec.strategy = Strategy::Metres(300, 650, deactivation2);
        const Expected<AnalysedLog> analysed = Analyse(MakeLoggedRun(*track, spec).csv, *track);
        ASSERT_TRUE(analysed) << analysed.error().message;
        const AnalysedLog& log = *analysed;
        const bool acrossTheLine = deactivation2 > 1000;
        for (std::size_t k = 0; k < log.run.laps.size(); ++k) {
            SCOPED_TRACE("lap " + std::to_string(k + 1));
            const LoggedLap& lap = log.run.laps[k];
            const LapEnergy energy = LoggedLapEnergy(log.points, log.run, k, car);
            EXPECT_NEAR(energy.engineOnSeconds, SampledEngineSeconds(log, lap), 0.4);
            EXPECT_EQ(energy.engineOnMetres, lap.motorDistance);
            const bool last = k + 1 == log.run.laps.size();
            EXPECT_EQ(energy.engineStarts, (acrossTheLine && k > 0 ? 0 : 1) + (last ? 0 : 1));
            EXPECT_EQ(energy.engineOnAtEnd, acrossTheLine && !last);
            EXPECT_DOUBLE_EQ(energy.fuelBurned,
                             (400.0 * energy.engineOnSeconds + 2000.0 * energy.engineStarts) /
                                 42100.0);
        }
    }
}

} // namespace
} // namespace korlan
