/*
 * Checks that loading a circuit file fills the per-point tables consistently, that the slider
 * range follows the lap length, and that bad circuit files are refused. Most tests call
 * LoadCircuit on a ModGlobal and then read Circuit coordinates and the derived tables SegLength,
 * SegPlanLength, CumDistance, HeightDiff and Gradient. CreateTables is also run directly on
 * hand-set coordinates. The bad-file cases write their input into a temporary directory, either a
 * rewritten copy of the default circuit or straight-line fixtures. Each case must be refused with
 * a one-line message that names the file, and the state loaded before it must stay as it was.
 */
#include "tracktables.h"

#include "circuitfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using testing_support::CircuitLine;
using testing_support::JoinLines;
using testing_support::StraightLines;
using testing_support::TempDir;

// The default circuit in the source tree: its lap must measure about 3288.12 m, and several
// bad-file cases are built from its bytes.
const std::filesystem::path Castellet =
    std::filesystem::path(KORLAN_SOURCE_DIR) / "data" / "CASTEL99.CIR";

TEST(TrackTablesTest, CastelletTablesHoldTogether) {
    const auto state = std::make_unique<ModGlobal>();
    const auto problem = LoadCircuit(Castellet, *state);
    // LoadCircuit gives an empty result on success and a problem with a message on failure; the
    // streamed message is evaluated only when the assertion fails, which is exactly when problem
    // holds a value.
    ASSERT_FALSE(problem) << problem->message;

    // Circuit is indexed from 1 as (point, column); the climb test below shows columns 1, 2 and 3
    // are x east, y north and height.
    EXPECT_DOUBLE_EQ(state->Circuit(1, 1), 72.38);
    EXPECT_DOUBLE_EQ(state->Circuit(1, 2), 127.35);
    EXPECT_DOUBLE_EQ(state->Circuit(1, 3), 8.2);
    // After a load, index 1 of every derived table is zero, since point 1 has no point before it
    // to measure from.
    for (const auto* table : {&state->SegLength, &state->SegPlanLength, &state->CumDistance,
                              &state->HeightDiff, &state->Gradient}) {
        EXPECT_EQ((*table)(1), 0.0);
    }
    double sum = 0;
    // Segment i joins point i-1 to point i. CumDistance is compared exactly, not nearly, so it
    // must be summed in the same order as here, and Gradient is height over plan length, not over
    // slope length.
    for (int i = 2; i <= PointCount; ++i) {
        sum += state->SegLength(i);
        EXPECT_LE(state->SegPlanLength(i), state->SegLength(i)) << i;
        EXPECT_GT(state->SegPlanLength(i), 0) << i;
        EXPECT_EQ(state->CumDistance(i), sum) << i;
        EXPECT_DOUBLE_EQ(state->HeightDiff(i), state->Circuit(i, 3) - state->Circuit(i - 1, 3));
        EXPECT_EQ(state->Gradient(i), state->HeightDiff(i) / state->SegPlanLength(i)) << i;
    }
    // The lap length is the cumulative distance at the last point, bit for bit.
    EXPECT_EQ(state->CumDistance(PointCount), LapLength(*state));
    EXPECT_NEAR(LapLength(*state), 3288.12, 0.005);
}

TEST(TrackTablesTest, SegmentsOfAKnownClimb) {
    // Each stretch runs 12 m east and 16 m north (20 m of plan) and climbs 1 m.
    ModGlobal state;
    for (int k = 1; k <= PointCount; ++k) {
        state.Circuit(k, 1) = 12.0 * (k - 1);
        state.Circuit(k, 2) = 16.0 * (k - 1);
        state.Circuit(k, 3) = 1.0 * (k - 1);
    }
    state.SegLength(1) = 7; // index 1 is never written
    // CreateTables works from Circuit alone, so hand-set coordinates need no file.
    CreateTables(state);
    EXPECT_EQ(state.SegLength(1), 7);
    // Each step is (12, 16, 1): plan length sqrt(144 + 256) = 20, slope length sqrt(400 + 1) =
    // sqrt(401), gradient 1 / 20 = 0.05.
    for (int i = 2; i <= PointCount; ++i) {
        EXPECT_DOUBLE_EQ(state.SegPlanLength(i), 20);
        EXPECT_DOUBLE_EQ(state.SegLength(i), std::sqrt(401.0));
        EXPECT_DOUBLE_EQ(state.HeightDiff(i), 1);
        EXPECT_DOUBLE_EQ(state.Gradient(i), 0.05);
        // A tolerance is used here because adding sqrt(401) again and again drifts from (i - 1) *
        // sqrt(401) in the last bits.
        EXPECT_NEAR(state.CumDistance(i), (i - 1) * std::sqrt(401.0), 1e-9);
    }
}

// One lap length paired with the slider range expected for it.
struct RangeCase {
    double lapLength;
    SliderRange range;
};

// gtest names each case by its lap length with 17 significant digits, enough to print any double
// exactly, so 3288.5 and 3288.123974871427 stay apart.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << std::setprecision(17) << c.lapLength;
}

class SliderRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(SliderRangeTest, FollowsTheLapLength) {
    const Expected<SliderRange> range = SliderRangeFor(GetParam().lapLength);
    ASSERT_TRUE(range) << range.error().message;
    EXPECT_EQ((*range).maximum, GetParam().range.maximum);
    EXPECT_EQ((*range).largeChange, GetParam().range.largeChange);
    EXPECT_EQ((*range).smallChange, GetParam().range.smallChange);
}

// The cases show that the maximum is the lap rounded half to even (3289.5 → 3290, 3288.5 → 3288,
// 3289.4 → 3289). largeChange is the maximum / 10 truncated (3288 → 328), and smallChange is
// largeChange / 10 truncated (328 → 32). 32767.4 still rounds to 32767, the largest maximum
// accepted here.
INSTANTIATE_TEST_SUITE_P(Lengths, SliderRangeTest,
                         testing::Values(RangeCase{3289.5, {3290, 329, 32}},
                                         RangeCase{3288.5, {3288, 328, 32}},
                                         RangeCase{3289.4, {3289, 328, 32}},
                                         RangeCase{3288.123974871427, {3288, 328, 32}},
                                         RangeCase{100, {100, 10, 1}},
                                         RangeCase{32767.4, {32767, 3276, 327}}));

TEST(SliderRangeTest, LapTooLongForASliderIsAnError) {
    // 32767.5 rounds up past 32767 and is refused, as are far larger lengths and NaN.
    EXPECT_FALSE(SliderRangeFor(32767.5));
    EXPECT_FALSE(SliderRangeFor(1e12));
    EXPECT_FALSE(SliderRangeFor(std::nan("")));
}

// name gives the gtest case name, make builds the bad input, and says lists fragments that must
// each occur somewhere in the refusal, in any order.
struct BadFileCase {
    const char* name;
    // Puts the bad file into the directory and returns its path.
    std::function<std::filesystem::path(const TempDir&)> make;
    std::vector<std::string> says;
};

std::filesystem::path WriteLines(const TempDir& dir, const std::vector<std::string>& lines) {
    // Every case may use the name BAD.CIR because each test gets its own TempDir.
    return dir.write("BAD.CIR", JoinLines(lines));
}

// Keeps the first count lines of a valid straight-line file, so it ends early.
std::vector<std::string> Shortened(std::size_t count) {
    std::vector<std::string> lines = StraightLines(10);
    lines.resize(count);
    return lines;
}

// Differs from a valid file only at point 10. Its plan distance from point 9 is zero, and Gradient
// divides by that distance, so the refusal must name both points.
std::vector<std::string> WithRepeatedPlace() {
    std::vector<std::string> lines = StraightLines(10);
    lines[9] = CircuitLine(100, 80, 55); // point 10 at the place of point 9, only higher
    return lines;
}

// 98 stretches of 1 m along y, then one of 1.999 m: a lap of 99.999 m.
std::vector<std::string> JustShortLap() {
    std::vector<std::string> lines;
    for (int k = 1; k <= 99; ++k) {
        lines.push_back(CircuitLine(100, k - 1, 0));
    }
    // Written by hand because y needs three decimals: the last stretch is 1.999 m, and the message
    // must print the lap as 99.999 rather than round it.
    lines.emplace_back("    100.00    99.999         0");
    return lines;
}

std::string CastelletText() {
    // Read in binary so the CR LF line ends reach the UTF-16 and LF CR helpers unchanged.
    std::ifstream file(Castellet, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The default circuit as UTF-16 text, each byte widened with a NUL after it (little-endian) or
// before it (big-endian), with or without a byte-order mark.
std::string Utf16(const std::string& text, bool littleEndian, bool byteOrderMark) {
    std::string wide;
    if (byteOrderMark) {
        wide = littleEndian ? "\xff\xfe" : "\xfe\xff";
    }
    for (const char c : text) {
        // Each byte becomes one 16-bit unit, which is true UTF-16 only for ASCII bytes.
        wide += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return wide;
}

// CR LF line ends turned round: every line ends with LF CR.
std::string WithLineFeedsBeforeReturns(std::string text) {
    // Each search resumes where the pair was just rewritten; that spot now starts with LF, so the
    // same pair is not found again and the loop moves on.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, "\n\r");
    }
    return text;
}

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class BadFileTest : public testing::TestWithParam<BadFileCase> {};

// Loads the default circuit first and copies the whole state, so the test can show that a refused
// load leaves every table as it was.
TEST_P(BadFileTest, IsRejectedAndChangesNothing) {
    const auto state = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(Castellet, *state));
    const auto before = std::make_unique<ModGlobal>(*state);

    const TempDir dir;
    const std::filesystem::path path = GetParam().make(dir);
    const auto problem = LoadCircuit(path, *state);
    ASSERT_TRUE(problem);
    const std::string& message = problem->message;
    // rfind(prefix, 0) returns 0 only when the message starts with the quoted path followed by a
    // colon and a space.
    EXPECT_EQ(message.rfind("circuit file \"" + path.string() + "\": ", 0), 0U) << message;
    // A refusal must fit on one line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    for (const std::string& part : GetParam().says) {
        EXPECT_NE(message.find(part), std::string::npos) << message;
    }

    // Circuit is compared cell by cell, and each derived table as one whole values() vector.
    for (int k = 1; k <= PointCount; ++k) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(state->Circuit(k, c), before->Circuit(k, c));
        }
    }
    EXPECT_EQ(state->SegLength.values(), before->SegLength.values());
    EXPECT_EQ(state->SegPlanLength.values(), before->SegPlanLength.values());
    EXPECT_EQ(state->CumDistance.values(), before->CumDistance.values());
    EXPECT_EQ(state->HeightDiff.values(), before->HeightDiff.values());
    EXPECT_EQ(state->Gradient.values(), before->Gradient.values());
}

// The last argument names each case by its name field, such as BadFileTest/Missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    testing::Values(
        BadFileCase{"Missing",
                    [](const TempDir& dir) { return dir.path() / "NONE.CIR"; },
                    {"cannot be opened", "no such file"}},
        BadFileCase{"Directory",
                    [](const TempDir& dir) { return dir.path(); },
                    {"cannot be opened", "directory"}},
        BadFileCase{"Empty",
                    [](const TempDir& dir) { return dir.write("BAD.CIR", ""); },
                    {"ends after 0 points; 100 are needed"}},
        BadFileCase{"FiftySevenPoints",
                    [](const TempDir& dir) { return WriteLines(dir, Shortened(57)); },
                    {"ends after 57 points; 100 are needed"}},
        BadFileCase{"OnePoint",
                    [](const TempDir& dir) { return WriteLines(dir, Shortened(1)); },
                    {"ends after 1 point; 100 are needed"}},
        BadFileCase{"NinetyNinePoints",
                    [](const TempDir& dir) { return WriteLines(dir, Shortened(99)); },
                    {"ends after 99 points"}},
        BadFileCase{"RepeatedPlace",
                    [](const TempDir& dir) { return WriteLines(dir, WithRepeatedPlace()); },
                    {"points 9 and 10", "same x and y"}},
        BadFileCase{"LapTooLong",
                    [](const TempDir& dir) { return WriteLines(dir, StraightLines(331)); },
                    {"lap length of 32769.00 m", "too long"}},
        BadFileCase{"LapTooShort",
                    [](const TempDir& dir) { return WriteLines(dir, StraightLines(1)); },
                    {"lap length of 99.49 m", "too short"}},
        // two decimals would round it up to the bound it misses
        BadFileCase{"LapJustTooShort",
                    [](const TempDir& dir) { return WriteLines(dir, JustShortLap()); },
                    {"lap length of 99.999 m is too short"}},
        BadFileCase{"Utf16LittleEndian",
                    [](const TempDir& dir) {
                        return dir.write("BAD.CIR", Utf16(CastelletText(), true, true));
                    },
                    {"UTF-16 (little-endian) text", "ASCII or UTF-8"}},
        BadFileCase{"Utf16BigEndian",
                    [](const TempDir& dir) {
                        return dir.write("BAD.CIR", Utf16(CastelletText(), false, true));
                    },
                    {"UTF-16 (big-endian) text"}},
        BadFileCase{"Utf16WithoutByteOrderMark",
                    [](const TempDir& dir) {
                        // Without a byte-order mark the little-endian order must still be
                        // reported, judged from the bytes alone.
                        return dir.write("BAD.CIR", Utf16(CastelletText(), true, false));
                    },
                    {"UTF-16 (little-endian) text"}},
        // A huge file of NULs (sparse: it takes no room) is not read to its end.
        BadFileCase{"HugeFileWithoutLines",
                    [](const TempDir& dir) {
                        const std::filesystem::path path = dir.write("BAD.CIR", "");
                        // 1 << 40 bytes is 1 TiB of NULs; the expected message shows that reading
                        // stops after the first 16 MiB.
                        std::filesystem::resize_file(path, std::uintmax_t{1} << 40U);
                        return path;
                    },
                    {"its first 16 MiB hold only 1 point"}},
        BadFileCase{"LineFeedsBeforeReturns",
                    [](const TempDir& dir) {
                        // The full default circuit with every line ending LF CR.
                        return dir.write("BAD.CIR", WithLineFeedsBeforeReturns(CastelletText()));
                    },
                    {"LF CR"}},
        BadFileCase{"LineFeedsBeforeReturnsOnAShortFile",
                    [](const TempDir& dir) {
                        // On a 40-point file the message must still name LF CR, not only report
                        // that the points ran out.
                        return dir.write("BAD.CIR",
                                         WithLineFeedsBeforeReturns(JoinLines(Shortened(40))));
                    },
                    {"LF CR"}}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

// A track handed over where a circuit file belongs is named as a track, with the way to import
// it; a broken circuit file of plain numbers is not taken for one.
TEST(LoadCircuitTest, ATrackIsToldToBeImported) {
    // An empty says marks text that must be refused but not taken for a track.
    struct Case {
        const char* text;
        const char* says; // empty: not a track
    };
    // GeoJSON, GPX and two CSV forms (commas with CR LF, and a comment line with semicolons) must
    // be named as tracks. Headerless number rows and a line laid out like a circuit line must not.
    const std::vector<Case> cases{
        {R"({"type": "LineString", "coordinates": [[5, 43], [5.001, 43], [5.001, 43.001]]})",
         "it is a GeoJSON track, not a circuit file; import it to make a circuit file of it "
         "(korlan-lap import, or File > Import Track...)"},
        {"<?xml version=\"1.0\"?>\n<gpx><trk><trkseg><trkpt lat=\"43\" "
         "lon=\"5\"/></trkseg></trk></gpx>",
         "it is a GPX track"},
        {"lat,lon,ele\r\n43.25,5.79,420\r\n43.26,5.79,421\r\n43.26,5.80,422\r\n",
         "it is a CSV track"},
        {"# survey\nx;y;height\n0;0;1\n100;0;1\n", "it is a CSV track"},
        {"1,2,3\n4,5,6\n", ""},
        {"    10.0     20.00       100\r\n", ""},
    };
    const TempDir dir;
    for (const Case& c : cases) {
        const auto state = std::make_unique<ModGlobal>();
        // The file name TRACK has no extension, so only the content can identify a track.
        const auto problem = LoadCircuit(dir.write("TRACK", c.text), *state);
        ASSERT_TRUE(problem) << c.text;
        // find("") returns 0, which is not npos, so the && is what makes the left side false for
        // an empty says; it then equals the false on the right.
        EXPECT_EQ(problem->message.find(c.says) != std::string::npos && *c.says != '\0',
                  *c.says != '\0')
            << problem->message;
        if (*c.says == '\0') {
            // A text that is not a track must not be told to import.
            EXPECT_EQ(problem->message.find("import it"), std::string::npos) << problem->message;
        }
    }
}

// Editors often save a UTF-8 byte-order mark at the start of a file; it is not part of point 1.
TEST(LoadCircuitTest, ByteOrderMarkIsSkipped) {
    const TempDir dir;
    const auto plain = std::make_unique<ModGlobal>();
    ASSERT_FALSE(LoadCircuit(Castellet, *plain));
    const auto marked = std::make_unique<ModGlobal>();
    const auto problem =
        LoadCircuit(dir.write("BOM.CIR", "\xef\xbb\xbf" + CastelletText()), *marked);
    ASSERT_FALSE(problem) << problem->message;
    // An identical first x and identical distances show the mark did not leak into point 1's
    // field.
    EXPECT_EQ(marked->Circuit(1, 1), plain->Circuit(1, 1));
    EXPECT_EQ(marked->CumDistance.values(), plain->CumDistance.values());
    EXPECT_NEAR(LapLength(*marked), 3288.12, 0.005);
}

// Only the points need to lie within the part that is read; what follows them may be huge.
TEST(LoadCircuitTest, PointsBeforeAHugeTailAreRead) {
    const TempDir dir;
    const std::filesystem::path path = dir.write("TAIL.CIR", CastelletText());
    // The 100 points stay at the start, followed by 1 TiB of zero bytes.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40U);
    const auto state = std::make_unique<ModGlobal>();
    const auto problem = LoadCircuit(path, *state);
    ASSERT_FALSE(problem) << problem->message;
    EXPECT_NEAR(LapLength(*state), 3288.12, 0.005);
}

TEST(LoadCircuitTest, LapLengthsJustInsideTheLimitsAreAccepted) {
    // These spacings sit just inside the bounds that 331 and 1 overstep in the LapTooLong and
    // LapTooShort cases.
    for (const double spacing : {330.98, 1.01}) {
        const TempDir dir;
        ModGlobal state;
        const auto problem =
            LoadCircuit(dir.write("EDGE.CIR", JoinLines(StraightLines(spacing))), state);
        EXPECT_FALSE(problem) << problem->message;
    }
}

} // namespace
} // namespace korlan
