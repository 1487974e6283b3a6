/*
 * Tests turning a track into a circuit. LoadTrack reads a GeoJSON, GPX or CSV track into a closed
 * loop, and BuildCircuit samples it into 100 points, with options for direction, start offset and
 * height smoothing. WriteCircuitFile writes the text, which ReadBackFile must accept unchanged.
 * Real fixtures check the reported counts, lengths and heights. Small made-up tracks check
 * reversal, a moved start, smoothing, refusals, and MultiLineString parts stored backwards.
 */
#include "trackimport.h"

#include "circuitfixture.h"
#include "csvtrack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>

namespace korlan {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const fs::path Fixtures = KORLAN_TRACK_FIXTURES;

// A failed load records a non-fatal failure and returns an empty LoadedTrack, so the calling test
// carries on.
LoadedTrack Load(const fs::path& path) {
    const Expected<LoadedTrack> track = LoadTrack(path);
    EXPECT_TRUE(track) << track.error().message;
    return track ? track.value() : LoadedTrack{};
}

// The options are given positionally as reverse, start distance and smoothing window, as the calls
// below use them.
ImportedCircuit Build(const LoadedTrack& track, const ImportOptions& options = {}) {
    const Expected<ImportedCircuit> circuit = BuildCircuit(track, options);
    EXPECT_TRUE(circuit) << circuit.error().message;
    return circuit ? circuit.value() : ImportedCircuit{};
}

struct RealCircuit {
    const char* file;
    TrackFormat format;
    std::size_t pointsRead;
    bool hasElevation;
    // The loop length must lie within 0.5 % of this figure.
    double publishedLength; // metres, as the circuit's owners give it
};

void PrintTo(const RealCircuit& c, std::ostream* os) {
    *os << c.file;
}

class RealCircuitTest : public testing::TestWithParam<RealCircuit> {};

TEST_P(RealCircuitTest, ImportsToACircuitTheReaderTakes) {
    const RealCircuit& c = GetParam();
    const LoadedTrack track = Load(Fixtures / c.file);
    const ImportedCircuit circuit = Build(track);
    const ImportReport& report = circuit.report;
    EXPECT_EQ(report.format, c.format);
    EXPECT_EQ(report.pointsRead, c.pointsRead);
    EXPECT_EQ(report.hasElevation, c.hasElevation);
    // The centreline is the published lap within half a per cent; the 100-point polygon cuts
    // corners and comes out 1 to 2 % shorter than the loop.
    EXPECT_NEAR(report.loopLength, c.publishedLength, c.publishedLength * 0.005);
    EXPECT_LT(report.lapLength, report.loopLength);
    EXPECT_GT(report.lapLength, report.loopLength * 0.98);
    // Without options the default smoothing window is reported.
    EXPECT_EQ(report.smoothing, DefaultSmoothing);
    // A track without heights gives a flat circuit: zero heights and zero steepest grade.
    if (!c.hasElevation) {
        EXPECT_EQ(report.heightMin, 0);
        EXPECT_EQ(report.heightMax, 0);
        EXPECT_EQ(report.steepestGrade, 0);
    } else {
        EXPECT_LT(report.heightMin, report.heightMax);
        EXPECT_GT(report.steepestGrade, 0);
        EXPECT_LT(report.steepestGrade, 5);
    }

    // Written, the file reads back as the circuit the report describes.
    const TempDir dir;
    const fs::path out = dir.path() / "TRACK.CIR";
    const auto problem = WriteCircuitFile(out, circuit, false);
    ASSERT_FALSE(problem) << problem->message;
    const Expected<ReadBack> read = ReadBackFile(out);
    ASSERT_TRUE(read) << read.error().message;
    // The report's lap length must equal the reader's exactly.
    EXPECT_EQ(read.value().lapLength, report.lapLength);
    EXPECT_EQ(read.value().state->Circuit(1, 1), read.value().state->Circuit(100, 1));
    EXPECT_EQ(read.value().state->Circuit(1, 2), read.value().state->Circuit(100, 2));
    std::ifstream file(out, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The file holds exactly circuit.text, byte for byte.
    EXPECT_EQ(text, circuit.text);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealCircuitTest,
    testing::Values(RealCircuit{"es-1991.geojson", TrackFormat::GeoJson, 150, false, 4655},
                    RealCircuit{"au-1953.gpx", TrackFormat::Gpx, 1132, true, 5278},
                    RealCircuit{"fr-1969.csv", TrackFormat::Csv, 203, true, 5842},
                    RealCircuit{"es-1991-metres.csv", TrackFormat::Csv, 149, true, 4655}),
    [](const testing::TestParamInfo<RealCircuit>& info) {
        std::string name = info.param.file;
        for (char& c : name) {
            // Test names allow only letters, digits and underscores, so a name like a-b.gpx
            // becomes a_b_gpx.
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

// Point k of `a` against point `k` of `b`, within what the file's fields round to.
void ExpectSamePoint(const ReadBack& a, int k, const ReadBack& b, int m) {
    // The tolerances follow the file's rounding: 0.11 for x and height, 0.011 for y with its two
    // decimals.
    EXPECT_NEAR(a.state->Circuit(k, 1), b.state->Circuit(m, 1), 0.11) << k << " and " << m;
    EXPECT_NEAR(a.state->Circuit(k, 2), b.state->Circuit(m, 2), 0.011) << k << " and " << m;
    EXPECT_NEAR(a.state->Circuit(k, 3), b.state->Circuit(m, 3), 0.11) << k << " and " << m;
}

TEST(TrackImportTest, ReverseDrivesTheSamePointsBackwardsFromTheSameStart) {
    const LoadedTrack track = Load(Fixtures / "fr-1969.csv");
    const ImportedCircuit forward = Build(track);
    const ImportedCircuit backward = Build(track, {true, 0, DefaultSmoothing});
    for (int k = 1; k <= PointCount; ++k) {
        // Reversed point k is forward point 101 - k; points 1 and 100 share the start place, so
        // both laps start at the same spot.
        ExpectSamePoint(backward.circuit, k, forward.circuit, PointCount + 1 - k);
    }
    // The loop length must match exactly, while the sampled laps may differ by up to 0.5 m.
    EXPECT_NEAR(backward.report.lapLength, forward.report.lapLength, 0.5);
    EXPECT_EQ(backward.report.loopLength, forward.report.loopLength);
}

TEST(TrackImportTest, StartAtMovesTheStartLineAlongTheLoop) {
    const LoadedTrack track = Load(Fixtures / "fr-1969.csv");
    const ImportedCircuit at0 = Build(track);
    // loop.length / 99 is one stretch between the 100 points, so ten stretches move the start on
    // by ten points.
    const double tenStretches = track.loop.length / 99 * 10;
    const ImportedCircuit moved = Build(track, {false, tenStretches, DefaultSmoothing});
    // Point k of the moved circuit is point k + 10 of the first, and the lap goes on round.
    for (int k = 1; k <= 90; ++k) {
        ExpectSamePoint(moved.circuit, k, at0.circuit, k + 10);
    }
    for (int k = 91; k <= PointCount; ++k) {
        // Forward points 100 and 1 share a place, so the wrap skips one index: moved 90 is forward
        // 100 (= 1), and moved 91 is forward 2 = 91 - 89.
        ExpectSamePoint(moved.circuit, k, at0.circuit, k - 89);
    }
}

TEST(TrackImportTest, SmoothingTakesTheScatterOutOfGpsHeights) {
    const LoadedTrack track = Load(Fixtures / "au-1953.gpx");
    // Smoothing 0 leaves the raw GPS heights, and 300 uses a wider window than the default.
    const ImportReport raw = Build(track, {false, 0, 0}).report;
    const ImportReport usual = Build(track).report;
    const ImportReport wide = Build(track, {false, 0, 300}).report;
    // The fixture's ground rises and falls 2.3 m either side of 10 m, never steeper than 0.5 %.
    EXPECT_GT(raw.steepestGrade, 5);
    EXPECT_LT(usual.steepestGrade, 2);
    EXPECT_LT(wide.steepestGrade, usual.steepestGrade);
    EXPECT_LT(raw.heightMin, usual.heightMin);
    EXPECT_GT(raw.heightMax, usual.heightMax);
    EXPECT_NEAR((usual.heightMin + usual.heightMax) / 2, 10, 1);
    EXPECT_EQ(raw.smoothing, 0);
    // A window longer than the loop is the loop's length: every height is the mean.
    const ImportReport level = Build(track, {false, 0, 1e9}).report;
    // A window of 1e9 is reported as the loop's own length.
    EXPECT_EQ(level.smoothing, track.loop.length);
    // 0.11 allows for the tenth-of-a-metre rounding of the height field.
    EXPECT_NEAR(level.heightMax - level.heightMin, 0, 0.11);
}

TEST(TrackImportTest, RefusalsNameTheTrackFile) {
    const TempDir dir;
    // A triangle of 20 + 20 + sqrt(800) = 68.28 m, too short for a loop.
    const fs::path tiny = dir.write("tiny.csv", "x,y\n0,0\n20,0\n20,20\n");
    const Expected<LoadedTrack> shortLoop = LoadTrack(tiny);
    ASSERT_FALSE(shortLoop);
    EXPECT_EQ(shortLoop.error().message,
              "track file \"" + tiny.string() +
                  "\": the loop is 68.28 m long; at least 100 m are needed");

    // Out to 60 m and back: the loop runs along itself and has no inside.
    const fs::path line = dir.write("line.csv", "x,y\n0,0\n60,0\n30,0\n");
    const Expected<LoadedTrack> doubled = LoadTrack(line);
    ASSERT_FALSE(doubled);
    EXPECT_EQ(doubled.error().message,
              "track file \"" + line.string() +
                  "\": the track doubles back on itself and encloses no loop");

    const fs::path apart =
        dir.write("apart.json", R"({"type": "MultiLineString", "coordinates": [)"
                                R"([[5, 43], [5.001, 43]], [[5.02, 43], [5.02, 43.001]]]})");
    const Expected<LoadedTrack> parts = LoadTrack(apart);
    ASSERT_FALSE(parts);
    EXPECT_EQ(parts.error().message.rfind("track file \"" + apart.string() +
                                              "\": the 2 parts of the MultiLineString do not "
                                              "join end to start in any order",
                                          0),
              0U)
        << parts.error().message;
}

// GeoJSON positions round a circle of about 500 m radius near (5 E, 43 N), from `from` to `to`
// of 120 steps, going round the other way when `backwards`.
std::string CirclePositions(int from, int to, bool backwards) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        // Going backwards runs the steps from to down to from.
        const int step = backwards ? to - (i - from) : i;
        const double angle = 2 * std::numbers::pi * step / 120;
        text += (text.empty() ? "[" : ", [") + std::to_string(5 + 0.006 * std::cos(angle)) + ", " +
                std::to_string(43 + 0.0045 * std::sin(angle)) + "]";
    }
    return text;
}

TEST(TrackImportTest, MultiLineStringPartsStoredBackwardsAreTurnedRound) {
    const TempDir dir;
    const LoadedTrack whole =
        Load(dir.write("whole.json", R"({"type": "LineString", "coordinates": [)" +
                                         CirclePositions(0, 120, false) + "]}"));
    const LoadedTrack parts =
        Load(dir.write("parts.json", R"({"type": "MultiLineString", "coordinates": [[)" +
                                         CirclePositions(0, 60, false) + "], [" +
                                         CirclePositions(60, 120, true) + "]]}"));
    EXPECT_NEAR(parts.loop.length, whole.loop.length, 1e-6);
    // Step 120 lands back on step 0, so the loop closes with no gap.
    EXPECT_NEAR(parts.loop.closingGap, 0, 1e-6);
}

TEST(TrackImportTest, ALevelTrackGivesALevelCircuit) {
    // A 100 m square with no heights.
    const Expected<Track> track = ReadCsvTrack("x,y\n0,0\n100,0\n100,100\n0,100\n");
    ASSERT_TRUE(track);
    const Expected<LoadedTrack> loaded = LoadTrack(track.value());
    ASSERT_TRUE(loaded);
    const ImportedCircuit circuit = Build(loaded.value());
    EXPECT_FALSE(circuit.report.hasElevation);
    EXPECT_EQ(circuit.report.heightMax, 0);
    // The closing side from (0, 100) back to (0, 0) is the 100 m gap, and the 400 m loop length
    // includes it.
    EXPECT_EQ(circuit.report.closingGap, 100);
    EXPECT_EQ(circuit.report.loopLength, 400);
    EXPECT_NEAR(circuit.report.lapLength, 400, 4); // the corners are cut
    // The first point is written at x 10 and y 10, with x printed as 10.000 to fill its six
    // characters.
    EXPECT_EQ(circuit.text.substr(0, 32), "    10.000     10.00         0\r\n");
}

} // namespace
} // namespace korlan
