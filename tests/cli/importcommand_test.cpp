/*
 * Runs the built korlan-lap import on fixture tracks and on small CSV, GPX and GeoJSON tracks
 * written into per-test folders. ExpectRefusal checks the one-line refusal with a status chosen
 * per case, and the TrackCase and RefusalCase tables drive the parameterised tests. Success tests
 * read the JSON report, check the written circuit's fixed size of 100 lines of 32 bytes, and feed
 * it back to the circuit command. Other tests cover what happens to existing files, named pipes,
 * directories and symbolic links at the output path. Each test removes its folder at the end, so
 * an ASSERT that fails first leaves it behind.
 */
#include "commands.h"

#include "runtool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// korlan-lap import: the built program as a process on the real-circuit fixtures, its report,
// its refusals and its care for the file it writes.
namespace korlan::cli {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using test::Outcome;
using test::ReadAll;
using test::RunTool;

// Folder of real-circuit track fixtures, set by the build.
const fs::path Fixtures = KORLAN_TRACK_FIXTURES;

// Refusals default to usage status; refusing to write over an existing output uses
// ExitCannotWrite.
void ExpectRefusal(const Outcome& outcome, const std::string& says, int status = ExitUsage) {
    EXPECT_EQ(outcome.status, status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("korlan-lap: ", 0), 0U) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_NE(outcome.err.find(says), std::string::npos) << outcome.err;
}

struct TrackCase {
    const char* file;
    const char* format;
    bool hasElevation;
};

void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.file;
}

class ImportProgramTest : public testing::TestWithParam<TrackCase> {};

TEST_P(ImportProgramTest, WritesACircuitAndReportsIt) {
    const fs::path folder = test::TestFolder("import-");
    const fs::path track = Fixtures / GetParam().file;
    const fs::path out = folder / "TRACK.CIR";
    const Outcome outcome = RunTool({"import", track.string(), "-o", out.string()});
    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line";

    // parse throws on text that is not JSON, which fails the test.
    const Json report = Json::parse(outcome.out);
    std::vector<std::string> keys;
    for (const auto& item : report.items()) {
        keys.push_back(item.key());
    }
    // Exactly 13 keys are required; the collected key names are only counted.
    EXPECT_EQ(keys.size(), 13U);
    EXPECT_EQ(report["laps_in_recording"], 1);
    EXPECT_EQ(report["source"], track.string());
    EXPECT_EQ(report["output"], out.string());
    EXPECT_EQ(report["format"], GetParam().format);
    EXPECT_GT(report["points_read"].get<int>(), 100);
    EXPECT_EQ(report["has_elevation"], GetParam().hasElevation);
    EXPECT_GE(report["closing_gap"].get<double>(), 0);
    // The lap must be shorter than the loop it was taken from.
    EXPECT_LT(report["lap_length"].get<double>(), report["loop_length"].get<double>());
    EXPECT_LE(report["height_min"].get<double>(), report["height_max"].get<double>());
    EXPECT_GE(report["steepest_grade"].get<double>(), 0);
    // 100 is the smoothing reported when --smooth is not given.
    EXPECT_EQ(report["smoothing"], 100);

    // The tool's own circuit command reads the file and measures the same lap.
    const Outcome circuit = RunTool({"circuit", out.string()});
    ASSERT_EQ(circuit.status, ExitOk) << circuit.err;
    // Both lap lengths are compared as JSON numbers, so they must print the same.
    EXPECT_EQ(Json::parse(circuit.out)["lap_length"], report["lap_length"]);
    const std::string text = ReadAll(out);
    // 100 lines of 32 bytes each: 30 characters of fields, then CR LF at offsets 30 and 31.
    EXPECT_EQ(text.size(), 100U * 32);
    EXPECT_EQ(text.substr(30, 2), "\r\n");
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportProgramTest,
                         testing::Values(TrackCase{"es-1991.geojson", "geojson", false},
                                         TrackCase{"au-1953.gpx", "gpx", true},
                                         TrackCase{"fr-1969.csv", "csv", true}),
                         [](const testing::TestParamInfo<TrackCase>& info) {
                             // Test names come from the format, so each format appears once in the
                             // table.
                             return std::string(info.param.format);
                         });

TEST(ImportProgramTest, OptionsReachTheReport) {
    const fs::path folder = test::TestFolder("import-");
    const fs::path out = folder / "AU.CIR";
    // Options come before and after the track, and --output is the long form of -o.
    const Outcome outcome =
        RunTool({"import", "--reverse", (Fixtures / "au-1953.gpx").string(), "--smooth", "0",
                 "--start-at", "1500.5", "--output", out.string()});
    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(Json::parse(outcome.out)["smoothing"], 0);
    EXPECT_TRUE(fs::exists(out));
    fs::remove_all(folder);
}

// A square of 100 m sides from (0, 0), driven `laps` times and left open at the end.
std::string SquareLaps(int laps) {
    std::string csv = "x,y\n";
    for (int lap = 0; lap < laps; ++lap) {
        csv += "0,0\n50,0\n100,0\n100,50\n100,100\n50,100\n0,100\n0,50\n";
    }
    return csv;
}

TEST(ImportProgramTest, ClosesFarEndsOnlyWhenAskedAndTakesOneLapOfSeveral) {
    const fs::path folder = test::TestFolder("import-");
    const fs::path open = folder / "open.csv";
    // Four corners and no return to (0, 0), so the ends are 100 m apart until --close joins them.
    std::ofstream(open, std::ios::binary) << "x,y\n0,0\n100,0\n100,100\n0,100\n";
    const Outcome closed =
        RunTool({"import", open.string(), "--close", "-o", (folder / "OPEN.CIR").string()});
    ASSERT_EQ(closed.status, ExitOk) << closed.err;
    EXPECT_EQ(Json::parse(closed.out)["closing_gap"], 100);

    const fs::path laps = folder / "laps.csv";
    std::ofstream(laps, std::ios::binary) << SquareLaps(3);
    const Outcome taken = RunTool({"import", laps.string(), "-o", (folder / "LAPS.CIR").string()});
    ASSERT_EQ(taken.status, ExitOk) << taken.err;
    const Json report = Json::parse(taken.out);
    // From three recorded laps one is taken: 400 m long, with no gap left to close.
    EXPECT_EQ(report["laps_in_recording"], 3);
    EXPECT_EQ(report["loop_length"], 400);
    EXPECT_EQ(report["closing_gap"], 0);
    fs::remove_all(folder);
}

TEST(ImportProgramTest, NeverReplacesAFileWithoutForce) {
    const fs::path folder = test::TestFolder("import-");
    const fs::path out = folder / "MINE.CIR";
    std::ofstream(out, std::ios::binary) << "my own circuit";
    const std::string track = (Fixtures / "fr-1969.csv").string();

    // The existing file must be refused before anything is written, as the content check below
    // confirms.
    ExpectRefusal(RunTool({"import", track, "-o", out.string()}),
                  "\"" + out.string() + "\" already exists; add --force to replace it",
                  ExitCannotWrite);
    EXPECT_EQ(ReadAll(out), "my own circuit");

    const Outcome forced = RunTool({"import", track, "-o", out.string(), "--force"});
    ASSERT_EQ(forced.status, ExitOk) << forced.err;
    EXPECT_EQ(ReadAll(out).size(), 100U * 32);

    // Not even with --force over the track itself.
    const fs::path copy = folder / "lap.csv";
    fs::copy_file(track, copy);
    // An output path equal to the track is refused even with --force, and the track keeps its
    // bytes.
    ExpectRefusal(RunTool({"import", copy.string(), "-o", copy.string(), "--force"}),
                  "is the track itself", ExitCannotWrite);
    EXPECT_EQ(ReadAll(copy), ReadAll(track));
    fs::remove_all(folder);
}

TEST(ImportProgramTest, ForceReplacesOnlyRegularFilesAndWritesThroughLinks) {
    const fs::path folder = test::TestFolder("import-");
    const std::string track = (Fixtures / "fr-1969.csv").string();
    const fs::path pipe = folder / "PIPE.CIR";
    // mkfifo must succeed for the test to mean anything; the pipe is left for the tool to find.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // With --force and without it ("--" only ends the options) a pipe is refused, and it is still
    // a pipe afterwards.
    for (const char* force : {"--force", "--"}) {
        ExpectRefusal(RunTool({"import", track, "-o", pipe.string(), force}),
                      "cannot write \"" + pipe.string() +
                          "\": it is a named pipe, not a regular file",
                      ExitCannotWrite);
        EXPECT_TRUE(fs::is_fifo(pipe));
    }
    ExpectRefusal(RunTool({"import", track, "-o", folder.string(), "--force"}),
                  "cannot write \"" + folder.string() + "\": it is a directory", ExitCannotWrite);

    const fs::path mine = folder / "MINE.CIR";
    std::ofstream(mine, std::ios::binary) << "my own circuit";
    const fs::path link = folder / "LINK.CIR";
    // The link holds a relative target, so it resolves inside the folder.
    fs::create_symlink(mine.filename(), link);
    const Outcome forced = RunTool({"import", track, "-o", link.string(), "--force"});
    ASSERT_EQ(forced.status, ExitOk) << forced.err;
    // The link stays a link and its target gets the new circuit. Three entries (pipe, file and
    // link) mean no other file was left in the folder.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadAll(mine).size(), 100U * 32);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
    fs::remove_all(folder);
}

struct RefusalCase {
    const char* name;
    // A track with an extension the tool can't go by, so the format must come from the content.
    std::string track; // written to lap.txt in the test's folder
    std::vector<std::string> options;
    const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Each refusal is one line, status 2, and nothing is written.
TEST_P(ImportRefusalTest, WritesNothing) {
    const fs::path folder = test::TestFolder("import-");
    const fs::path track = folder / "lap.txt";
    std::ofstream(track, std::ios::binary) << GetParam().track;
    std::vector<std::string> args{"import", track.string(), "-o", (folder / "OUT.CIR").string()};
    // Case options go after -o OUT.CIR, so option parsing is tested in that position too.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    ExpectRefusal(RunTool(args), GetParam().says);
    // Only lap.txt may remain: a refused import writes no output and leaves no other file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

// A closed 400 m square whose last point repeats the first.
const std::string Square = "x,y\n0,0\n100,0\n100,100\n0,100\n0,0\n";

// Among these cases, EndsApart shows the share of the gap: 100 m of a 400 m loop is 25 %;
// StartBeyondTheLoop asks for 400.5 m on that 400 m loop.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ImportRefusalTest,
    testing::Values(
        RefusalCase{"UnknownFormat", "just some words\n", {}, "unknown format"},
        RefusalCase{"Unreadable",
                    "{\"type\": \"LineString\", \"coordinates\": [[1, 2],",
                    {},
                    "not valid JSON"},
        RefusalCase{"CsvWithoutColumns",
                    "east,north\n1,2\n",
                    {},
                    "the CSV header names no x,y or lat,lon columns"},
        RefusalCase{"TwoPoints", "x,y\n0,0\n500,0\n", {}, "2 distinct points"},
        RefusalCase{"LoopTooShort", "x,y\n0,0\n30,0\n30,20\n", {}, "at least 100 m"},
        RefusalCase{"LoopTooLong", "x;y\n0;0\n9000;0\n9000;9000\n0;9000\n", {}, "at most 32767 m"},
        RefusalCase{"OutOfRange",
                    "<gpx><rte><rtept lat='43' lon='5'/><rtept lat='143' lon='5'/></rte></gpx>",
                    {},
                    "latitude 143 is out of range"},
        RefusalCase{"StartBeyondTheLoop",
                    Square,
                    {"--start-at", "400.5"},
                    "import: the start line cannot lie 400.5 m along a loop of 400 m"},
        RefusalCase{"StartNotANumber",
                    Square,
                    {"--start-at", "10m"},
                    "--start-at needs a distance in metres, not '10m'"},
        RefusalCase{"NegativeSmoothing", Square, {"--smooth", "-1"}, "--smooth must be 0 or more"},
        RefusalCase{"SmoothingWithoutValue", Square, {"--smooth"}, "--smooth needs a distance"},
        RefusalCase{"EndsApart",
                    "x,y\n0,0\n100,0\n100,100\n0,100\n",
                    {},
                    "\": its ends are 100 m apart, 25 % of the 400 m loop; joining them would add "
                    "a straight that was never recorded; add --close to join them"},
        RefusalCase{"OutAndBack",
                    "x,y\n0,0\n150,0\n300,0\n150,0.5\n0,0\n",
                    {},
                    "the track doubles back on itself and encloses no loop"},
        RefusalCase{"StraightLineClosed",
                    "x,y\n0,0\n150,0\n300,0\n",
                    {"--close"},
                    "the track doubles back on itself and encloses no loop"},
        RefusalCase{"UnknownOption", Square, {"--fast"}, "unknown option '--fast'"},
        RefusalCase{"SecondTrack", Square, {"other.gpx"}, "unexpected argument 'other.gpx'"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(ImportArgumentTest, NeedsATrackAndAnOutput) {
    // Each check lacks one piece: the track, the -o option, -o's value, or a readable track file.
    ExpectRefusal(RunTool({"import"}), "no TRACK file given");
    ExpectRefusal(RunTool({"import", (Fixtures / "fr-1969.csv").string()}), "add -o OUT.CIR");
    ExpectRefusal(RunTool({"import", (Fixtures / "fr-1969.csv").string(), "-o"}),
                  "-o needs the circuit file to write after it");
    ExpectRefusal(RunTool({"import", "missing.gpx", "-o", "x.CIR"}),
                  "track file \"missing.gpx\": cannot be opened: no such file");
    // The general help must list the import usage.
    EXPECT_NE(RunTool({"--help"}).out.find("import TRACK -o OUT.CIR"), std::string::npos);
}

} // namespace
} // namespace korlan::cli
