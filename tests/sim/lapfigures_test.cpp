/*
 * Checks the lap figures and their captions against the state a lap leaves behind. The
 * parameterised test writes an average speed, a motor distance and the last point's speed into a
 * fresh ModGlobal, calls LapFigures, and compares each figure and each caption built from it with
 * exact expected values. A second test drives one whole lap on a level straight circuit before
 * reading the captions. A third test checks kilometre captions built from whole metres.
 */
#include "circuits.h"
#include "lapfigures.h"
#include "lapsimulation.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace korlan {
namespace {

struct FigureCase {
    std::string name;
    std::optional<double> averageSpeed; // empty: never assigned
    std::optional<std::int32_t> motorDistance;
    double lastPointSpeed;
    double motorTime, fuel, totalKms; // exact where all digits are known
    std::string speedCaption, fuelCaption, timeCaption, totalCaption;
};
void PrintTo(const FigureCase& c, std::ostream* os) {
    *os << c.name;
}

class LapFiguresTest : public ::testing::TestWithParam<FigureCase> {};

TEST_P(LapFiguresTest, FiguresAndCaptions) {
    const FigureCase& c = GetParam();
    ModGlobal state;
    if (c.averageSpeed) {
        state.AverageSpeed = *c.averageSpeed;
    }
    if (c.motorDistance) {
        state.MotorDistance = *c.motorDistance;
    }
    // Only the last point's speed is set; with 0 there, as in StalledLapCountsNoDistance, the
    // total comes out as 0.
    state.PointSpeed(PointCount) = c.lastPointSpeed;

    const LapFigureValues figures = LapFigures(state);
    // Compared exactly: the expected value is the stored m/s speed times 3.6, the same product the
    // figure should hold.
    EXPECT_EQ(figures.averageSpeedKmh, state.AverageSpeed * 3.6);
    EXPECT_EQ(figures.motorTime, c.motorTime);
    // LapFigures also writes the motor time back into the state, and the value must be set even
    // when it is zero.
    EXPECT_EQ(static_cast<double>(state.MotorTime), c.motorTime);
    EXPECT_FALSE(state.MotorTime.isEmpty());
    EXPECT_EQ(figures.fuel, c.fuel);
    EXPECT_EQ(figures.totalKms, c.totalKms);

    EXPECT_EQ(AverageSpeedCaption(figures.averageSpeedKmh), c.speedCaption);
    EXPECT_EQ(FuelCaption(figures.fuel), c.fuelCaption);
    EXPECT_EQ(MotorTimeCaption(figures.motorTime), c.timeCaption);
    EXPECT_EQ(TotalKmsCaption(figures.totalKms), c.totalCaption);
}

// The captions cut digits instead of rounding them, and they drop a leading zero. For example,
// 13.775 m/s is 49.59 km/h, shown as " 49.5". A motor time of 87.27 s is shown as " 87.", and a
// fuel of 0.829 is shown as " .8291".
INSTANTIATE_TEST_SUITE_P(
    Cases, LapFiguresTest,
    ::testing::Values(
        FigureCase{"StartUp", {}, {}, 0.0, 0.0, 0.0, 0.0, " 0 km/h", " 0 ml/km", " 0 Sec", " 0"},
        // engine never on: no fuel and no distance, the speed still shows
        FigureCase{"EngineNeverOn", 0.1665432314575766, 0, 0.0, 0.0, 0.0, 0.0, " .599 km/h",
                   " 0 ml/km", " 0 Sec", " 0"},
        FigureCase{"EngineNeverOnLapFinished", 10.0, 0, 3.5, 0.0, 0.0, 0.0, " 36 km/h", " 0 ml/km",
                   " 0 Sec", " 0"},
        FigureCase{"SpeedIsCutNotRounded", 13.775, 1500, 4.0, 163.63636363636363,
                   1.5547397970200818, 643.1944444444446, " 49.5 km/h", " 1.554 ml/km", " 163 Sec",
                   " 643"},
        FigureCase{"CutEndsOnThePoint", 9.5 / 3.6, 800, 4.0, 87.27272727272727, 0.8291945584107103,
                   1205.9895833333335, " 9.5 km/h", " .8291 ml/km", " 87. Sec", " 120"},
        FigureCase{"StalledLapCountsNoDistance", 5.0, 800, 0.0, 87.27272727272727,
                   0.8291945584107103, 0.0, " 18 km/h", " .8291 ml/km", " 87. Sec", " 0"},
        FigureCase{"EngineOnAllLap", 16.0, 3289, 1.0, 358.8, 3.4090261282660332,
                   1000.0 / 3.4090261282660332, " 57.6 km/h", " 3.409 ml/km", " 358 Sec", " 293"}),
    [](const auto& info) { return info.param.name; });

// The figures are taken straight from the lap. Its average speed of about 13.775 m/s gives the
// same " 49.5 km/h" as the SpeedIsCutNotRounded case.
TEST(LapFiguresAfterALap, LevelFirstLapShowsItsCaptions) {
    auto state = test::StraightCircuit(test::EvenPoints(3289.0));
    test::SetStrategy(*state, 1000, 1500, 2500);
    SimulateLap(*state, 1, 3289);
    const LapFigureValues figures = LapFigures(*state);

    EXPECT_EQ(AverageSpeedCaption(figures.averageSpeedKmh), " 49.5 km/h");
    EXPECT_EQ(FuelCaption(figures.fuel), " 2.072 ml/km");
    EXPECT_EQ(MotorTimeCaption(figures.motorTime), " 218 Sec");
    EXPECT_EQ(TotalKmsCaption(figures.totalKms), " 482");
}

struct KilometreCase {
    int metres;
    std::string caption;
};
void PrintTo(const KilometreCase& c, std::ostream* os) {
    *os << c.metres << " m";
}

class KilometreCaptionTest : public ::testing::TestWithParam<KilometreCase> {};

TEST_P(KilometreCaptionTest, IsNotCut) {
    EXPECT_EQ(KilometreCaption(GetParam().metres), GetParam().caption);
}

// Unlike the other captions, these keep every digit: 3289 m is shown as " 3.289 km", and 250 m as
// " .25 km".
INSTANTIATE_TEST_SUITE_P(Distances, KilometreCaptionTest,
                         ::testing::Values(KilometreCase{0, " 0 km"}, KilometreCase{250, " .25 km"},
                                           KilometreCase{1, " .001 km"},
                                           KilometreCase{3289, " 3.289 km"}));

} // namespace
} // namespace korlan
