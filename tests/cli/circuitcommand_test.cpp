/*
 * Checks the korlan-lap command line in two ways: in process through RunKorlanLap with string
 * streams, and as the built program started by test::RunTool. Field and Numbers read values out of
 * the one-line JSON as raw text, without a parser, so the tests also pin down how numbers and
 * brackets are printed. ExpectOneErrorLine holds the shape every refusal shares, and the
 * parameterised ArgumentCase table drives the argument refusals. Tests that write files either use
 * a random name in the temp folder or a TestFolder, and remove them before their assertions can
 * return early.
 */
#include "commands.h"

#include "namedpipe.h"
#include "runtool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// korlan-lap circuit: the whole tool in process for its arguments and output, and the built
// program as a process on the default circuit.
namespace korlan::cli {
namespace {

namespace fs = std::filesystem;

// The default circuit file inside the source tree; KORLAN_SOURCE_DIR comes from the build.
const fs::path Castellet = fs::path(KORLAN_SOURCE_DIR) / "data" / "CASTEL99.CIR";

using test::Outcome;

// Input is an empty stream, so a command that reads input sees end of file at once; the status and
// both captured streams go back to the caller.
Outcome RunInProcess(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = RunKorlanLap(args, {in, out, err});
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Runs the built korlan-lap with "circuit FILE".
Outcome RunProgram(const fs::path& file) {
    return test::RunTool({"circuit", file.string()});
}

// The raw text of a key's value: up to the next ", " at the same bracket depth.
std::string Field(const std::string& json, const std::string& key) {
    // The marker needs the quotes, the colon and exactly one space, so it matches the first place
    // the key is printed in that form.
    const std::string marker = "\"" + key + "\": ";
    const std::size_t at = json.find(marker);
    // A missing key gives an empty string, which Numbers turns into an empty vector, so size
    // checks fail rather than crash.
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + marker.size();
    // Only square brackets change the depth, so commas inside nested arrays don't end the value;
    // braces are not counted, so the object's closing '}' ends the last key's value.
    int depth = 0;
    std::size_t end = start;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        // For "points": [[1, 2], [3, 4]], "x" the depth is 2 at the first inner comma and 0 only
        // after the outer ']', so the value is "[[1, 2], [3, 4]]".
        depth += (c == '[') ? 1 : (c == ']') ? -1 : 0;
        if (depth == 0 && (c == ',' || c == '}')) {
            break;
        }
    }
    // With no ',' or '}' at depth 0 the value runs to the end of the text.
    return json.substr(start, end - start);
}

double Number(const std::string& text) {
    double value = 0;
    // Pointer one past the last character, so the check below demands that from_chars use up the
    // whole text; a trailing unit or stray character fails it.
    const char* end = std::to_address(text.end());
    EXPECT_EQ(std::from_chars(text.data(), end, value).ptr, end) << text;
    return value;
}

// The numbers of a flat array; nested brackets are skipped over.
std::vector<double> Numbers(const std::string& array) {
    std::vector<double> numbers;
    std::string item;
    // The extra comma flushes the last item. Brackets and spaces are dropped, so "[[1, 2], [3,
    // 4]]" flattens to 1, 2, 3, 4, and the empty item between "]," and "[" is skipped.
    for (const char c : array + ",") {
        if (c == ',') {
            if (!item.empty()) {
                numbers.push_back(Number(item));
            }
            item.clear();
        } else if (c != '[' && c != ']' && c != ' ') {
            item += c;
        }
    }
    return numbers;
}

// A refusal has usage status, nothing on standard output, the "korlan-lap: " prefix, its only
// newline as the last character, and the given text somewhere in it.
void ExpectOneErrorLine(const Outcome& outcome, const std::string& says) {
    EXPECT_EQ(outcome.status, ExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("korlan-lap: ", 0), 0U) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_NE(outcome.err.find(says), std::string::npos) << outcome.err;
}

TEST(CircuitProgramTest, DescribesTheDefaultCircuit) {
    const Outcome outcome = RunProgram(Castellet);
    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string& json = outcome.out;
    EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
    EXPECT_EQ(Field(json, "file"), "\"" + Castellet.string() + "\"");

    const std::vector<double> points = Numbers(Field(json, "points"));
    // 300 numbers are 100 points of three coordinates each; the first three are the first point's
    // x, y and height.
    ASSERT_EQ(points.size(), 300U);
    EXPECT_EQ(points[0], 72.38);
    EXPECT_EQ(points[1], 127.35);
    EXPECT_EQ(points[2], 8.2);
    // Each per-point table has 100 entries, and entry 0 is 0 because no segment leads into the
    // first point.
    for (const char* table :
         {"seg_length", "seg_plan_length", "height_diff", "cum_distance", "gradient"}) {
        const std::vector<double> values = Numbers(Field(json, table));
        ASSERT_EQ(values.size(), 100U) << table;
        EXPECT_EQ(values.front(), 0.0) << table;
    }
    const double lapLength = Number(Field(json, "lap_length"));
    EXPECT_NEAR(lapLength, 3288.12, 0.005);
    // The lap length must equal the last cumulative distance exactly, not just nearly.
    EXPECT_EQ(Numbers(Field(json, "cum_distance")).back(), lapLength);
    // The expected values are the lap length rounded down, then a tenth and a hundredth of it
    // rounded down: 3288.12 gives 3288, 328 and 32.
    EXPECT_EQ(Field(json, "slider_max"), "3288");
    EXPECT_EQ(Field(json, "large_change"), "328");
    EXPECT_EQ(Field(json, "small_change"), "32");
}

TEST(CircuitProgramTest, MissingFileIsOneErrorLine) {
    const fs::path missing = fs::path(KORLAN_SOURCE_DIR) / "data" / "NO-SUCH.CIR";
    ExpectOneErrorLine(RunProgram(missing), "circuit file \"" + missing.string() + "\"");
}

TEST(CircuitProgramTest, ATrackIsToldToBeImported) {
    const fs::path track =
        fs::path(KORLAN_SOURCE_DIR) / "tests" / "import" / "fixtures" / "au-1953.gpx";
    ExpectOneErrorLine(RunProgram(track),
                       "circuit file \"" + track.string() +
                           "\": it is a GPX track, not a circuit file; import it to make a "
                           "circuit file of it (korlan-lap import, or File > Import Track...)");
}

// The 20 s guard bounds the test if the tool blocks opening the pipe; fired() being true means it
// had to step in.
TEST(CircuitProgramTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
    const fs::path folder = test::TestFolder("korlan-pipe-");
    {
        const testing_support::NamedPipe pipe(folder / "pipe.cir");
        ASSERT_TRUE(pipe.made());
        const testing_support::UnblockAfter guard(pipe, std::chrono::seconds(20));
        const Outcome outcome = RunProgram(pipe.path());
        EXPECT_FALSE(guard.fired()) << "korlan-lap waited for a writer";
        ExpectOneErrorLine(outcome, "cannot be opened: it is a named pipe, not a regular file");
    }
    // The folder is removed after the pipe's scope has ended.
    fs::remove_all(folder);
}

TEST(CircuitCommandTest, TablesComeInPointOrder) {
    // A road straight along y: 20 m a stretch, a tenth of a metre up each time.
    const fs::path file = fs::temp_directory_path() /
                          ("korlan-straight-" + std::to_string(std::random_device{}()) + ".CIR");
    {
        std::ofstream out(file, std::ios::binary);
        // Right-aligns each value in 10 columns, the fixed-width layout the circuit reader takes.
        const auto field = [](const std::string& text) {
            return std::string(10 - text.size(), ' ') + text;
        };
        // x is 100, y is 20·(k−1) from 0 to 1980, and the third column k−1 comes out as heights of
        // 0, 0.1, 0.2 and so on, as the expectations below show.
        for (int k = 1; k <= 100; ++k) {
            out << field("100") << field(std::to_string(20 * (k - 1)))
                << field(std::to_string(k - 1)) << "\r\n";
        }
    }
    const Outcome outcome = RunInProcess({"circuit", file.string()});
    // The file is removed before any ASSERT can return.
    fs::remove(file);
    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    const std::string& json = outcome.out;
    EXPECT_EQ(json.rfind("{\"file\": ", 0), 0U);
    // The first 36 characters cover the first two points and the start of the third, which shows
    // both the order and the number format.
    EXPECT_EQ(Field(json, "points").substr(0, 36), "[[100, 0, 0], [100, 20, 0.1], [100, ");
    EXPECT_EQ(Numbers(Field(json, "height_diff"))[1], 0.1);
    EXPECT_EQ(Numbers(Field(json, "seg_plan_length"))[99], 20);
    // Gradient is height change over plan length: point 2 rises 0.2 − 0.1 = 0.1 m over 20 m, which
    // is 0.005.
    EXPECT_EQ(Numbers(Field(json, "gradient"))[2], (0.2 - 0.1) / 20);
    // Entry 0 of both tables is 0, so the first cumulative distance is just the first segment.
    EXPECT_EQ(Numbers(Field(json, "cum_distance"))[1], Numbers(Field(json, "seg_length"))[1]);
    // 99 segments of √(20² + 0.1²) ≈ 20.00025 m make about 1980.025 m, which rounds down to 1980,
    // then 198 and 19.
    EXPECT_EQ(Field(json, "slider_max"), "1980");
    EXPECT_EQ(Field(json, "large_change"), "198");
    EXPECT_EQ(Field(json, "small_change"), "19");
    EXPECT_EQ(json.substr(json.size() - 2), "}\n");
}

TEST(CircuitCommandTest, DoubleDashLetsAFileStartWithADash) {
    // The tool treats everything after "--" as a file name, so a name that starts with a dash
    // fails to open instead of being taken as an option.
    EXPECT_EQ(RunInProcess({"circuit", "--", Castellet.string()}).status, ExitOk);
    ExpectOneErrorLine(RunInProcess({"circuit", "--", "-odd.CIR"}),
                       "\"-odd.CIR\": cannot be opened");
}

// name is the test name and what PrintTo shows; says is text the error line must contain.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    const char* says;
};

// Makes googletest print the case's name instead of the bytes of the struct.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << c.name;
}

class CircuitArgumentTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CircuitArgumentTest, IsRefusedWithUsageStatus) {
    ExpectOneErrorLine(RunInProcess(GetParam().args), GetParam().says);
}

// The name generator uses each case's name, so every name must be a valid test identifier.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CircuitArgumentTest,
    testing::Values(
        ArgumentCase{"UnknownOption", {"circuit", "--flying", Castellet.string()}, "'--flying'"},
        ArgumentCase{"OptionAfterFile", {"circuit", Castellet.string(), "-v"}, "'-v'"},
        ArgumentCase{"ExtraArgument", {"circuit", Castellet.string(), "more"}, "'more'"},
        ArgumentCase{"DirectoryAsFile", {"circuit", KORLAN_SOURCE_DIR}, "directory"},
        ArgumentCase{"NoCommand", {}, "no command given"},
        ArgumentCase{"UnknownCommand", {"circle", Castellet.string()}, "unknown command 'circle'"},
        // the US spelling is the same command
        ArgumentCase{"OptimizeIsOptimise", {"optimize"}, "optimise: no circuit FILE given"},
        // a line end the user typed is shown escaped, so the message stays one line
        ArgumentCase{"LineEndInOption", {"circuit", "--a\r\nb"}, "'--a\\r\\nb'"}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// Without FILE, the circuit installed beside the program: the build puts it beside the test
// program as it does beside korlan-lap.
TEST(CircuitProgramTest, NoFileReadsTheDefaultCircuit) {
    // With no FILE the built program finds the circuit under share/vornalix beside it.
    const Outcome outcome = test::RunTool({"circuit"});
    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_NE(outcome.out.find("share/vornalix/CASTEL99.CIR\""), std::string::npos);
    EXPECT_EQ(Field(outcome.out, "slider_max"), "3288");
    const std::string tables = RunProgram(Castellet).out;
    const std::string points = "\"points\": ";
    // Everything from "points" onward must match the run on the source-tree file, so the two files
    // differ only in the reported path.
    EXPECT_EQ(outcome.out.substr(outcome.out.find(points)), tables.substr(tables.find(points)));
}

// Each command explains itself, whatever else is on the line; "--" hides a later --help.
TEST(KorlanLapTest, CommandHelp) {
    // The help flag comes after a file argument, so help is given whatever else is on the line.
    for (const std::string command : {"circuit", "simulate", "optimise"}) {
        for (const std::string flag : {"--help", "-h"}) {
            SCOPED_TRACE(command + " " + flag);
            const Outcome outcome = RunInProcess({command, Castellet.string(), flag});
            EXPECT_EQ(outcome.status, ExitOk);
            EXPECT_EQ(outcome.out.rfind("usage: korlan-lap " + command, 0), 0U);
            EXPECT_NE(outcome.out.find("--help"), std::string::npos);
            EXPECT_EQ(outcome.err, "");
        }
    }
    EXPECT_NE(RunInProcess({"optimise", "--help"}).out.find("--min-speed KMH"), std::string::npos);
    EXPECT_NE(RunInProcess({"simulate", "--help"}).out.find("--flying"), std::string::npos);
    // After "--", "--help" is a file name, and that file doesn't exist.
    EXPECT_EQ(RunInProcess({"circuit", "--", "--help"}).status, ExitUsage); // a file named so
    const Outcome program = test::RunTool({"circuit", "--help"});
    EXPECT_EQ(program.status, ExitOk);
    EXPECT_EQ(program.out.rfind("usage: korlan-lap circuit [FILE]", 0), 0U);
}

TEST(KorlanLapTest, Version) {
    const Outcome outcome = test::RunTool({"--version"});
    EXPECT_EQ(outcome.status, ExitOk);
    // The version macro is joined to the literals at compile time.
    EXPECT_EQ(outcome.out, "korlan-lap " KORLAN_VERSION "\n");
}

// A file name need not be UTF-8: each byte outside a UTF-8 sequence is written as U+FFFD in the
// JSON, so that every line stays valid UTF-8 JSON, and as \xNN in a message.
TEST(KorlanLapTest, FileNamesThatAreNotUtf8StayValidOutput) {
    const fs::path folder = test::TestFolder("korlan-names-");
    const std::string name = "caf\xc3\xa9 \xe9t\xe9 \xed\xa0\x80.CIR";
    fs::copy_file(Castellet, folder / name);
    const Outcome outcome = RunInProcess({"circuit", (folder / name).string()});
    // The "no " prefix names a file that doesn't exist, to get a message that contains the name.
    const Outcome missing = RunInProcess({"circuit", (folder / ("no " + name)).string()});
    // The folder is removed before any ASSERT can return.
    fs::remove_all(folder);

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    nlohmann::json json;
    ASSERT_NO_THROW(json = nlohmann::json::parse(outcome.out));
    // The parsed "file" value must hold U+FFFD where the name had stray bytes, while valid UTF-8
    // is kept as it is.
    EXPECT_EQ(json["file"], (folder / "caf\u00e9 \ufffdt\ufffd \ufffd\ufffd\ufffd.CIR").string());
    EXPECT_NE(outcome.out.find("caf\u00e9 \\ufffdt\\ufffd"), std::string::npos);

    // In the error message the same stray bytes appear as \xNN text.
    ExpectOneErrorLine(missing, "no caf\u00e9 \\xe9t\\xe9 \\xed\\xa0\\x80.CIR\": cannot be opened");
}

// However long the text the user gave, a message quotes about 80 characters of it, start and
// end kept around an ellipsis.
TEST(KorlanLapTest, MessagesQuoteLongTextShortened) {
    const std::string longText(100000, '7');
    const std::string circuit = Castellet.string();
    // The long text goes into each argument place a command parses: command, option, extra
    // argument, and simulate and optimise values.
    const std::vector<std::vector<std::string>> commands{
        {longText},
        {"circuit", "--" + longText},
        {"circuit", circuit, longText},
        {"simulate", circuit, "--" + longText},
        {"simulate", circuit, longText},
        {"simulate", circuit, "0,0," + longText},
        {"simulate", circuit, "0,0,x" + longText},
        {"simulate", circuit, "0,0,1," + longText},
        {"optimise", circuit, "--" + longText},
        {"optimise", circuit, "--min-average", "x" + longText},
        {"optimise", circuit, "--min-speed", "-" + longText},
        {"optimise", circuit, longText},
    };
    for (const auto& args : commands) {
        // The trace shows only the first 8 characters, so the log stays short.
        SCOPED_TRACE(args.back().substr(0, 8) + " after " + args.front());
        const Outcome outcome = RunInProcess(args);
        EXPECT_EQ(outcome.status, ExitUsage);
        // A shortened quote ends its kept start with "7…", and the whole message stays under 200
        // bytes.
        EXPECT_LT(outcome.err.size(), 200U) << outcome.err.substr(0, 200);
        EXPECT_NE(outcome.err.find("7\u2026"), std::string::npos) << outcome.err.substr(0, 200);
    } // A path is shown whole up to the longest one the system opens.
    // A long path is the exception: it may be quoted far longer, so the bound here is 4200 bytes.
    const Outcome outcome = RunInProcess({"circuit", "/" + longText});
    EXPECT_LT(outcome.err.size(), 4200U);
    EXPECT_NE(outcome.err.find("7\u2026"), std::string::npos);
}

// An unknown command names the nearest one when it is close enough to be a slip.
TEST(KorlanLapTest, UnknownCommandSuggestsTheNearest) {
    // "lap" and the empty command are too far from every command to get a suggestion; a change of
    // case or a swap of two letters is close enough.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"circle", "korlan-lap: unknown command 'circle'; did you mean 'circuit'? (try --help)"},
        {"simualte",
         "korlan-lap: unknown command 'simualte'; did you mean 'simulate'? (try --help)"},
        {"Optimise",
         "korlan-lap: unknown command 'Optimise'; did you mean 'optimise'? (try --help)"},
        {"optimze", "korlan-lap: unknown command 'optimze'; did you mean 'optimise'? (try --help)"},
        {"help", "korlan-lap: unknown command 'help'; did you mean '--help'? (try --help)"},
        {"lap", "korlan-lap: unknown command 'lap' (try --help)"},
        {"", "korlan-lap: unknown command '' (try --help)"},
    };
    for (const auto& [command, message] : cases) {
        const Outcome outcome = RunInProcess({command, Castellet.string()});
        EXPECT_EQ(outcome.status, ExitUsage);
        EXPECT_EQ(outcome.err, message + "\n");
    }
}

// Output that cannot be written is a failure with one line on the error stream, never status 0.
TEST(KorlanLapTest, UnwritableOutputIsAFailure) {
    const std::vector<std::vector<std::string>> commands{
        {"circuit", Castellet.string()},
        {"simulate", Castellet.string(), "0,0,100"},
        {"--version"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        std::istringstream in;
        // With no stream buffer every write sets badbit, which the tool must report with one line
        // and usage status.
        std::ostream out(nullptr); // no buffer: every write fails
        std::ostringstream err;
        EXPECT_EQ(RunKorlanLap(args, {in, out, err}), ExitUsage);
        EXPECT_EQ(err.str(), "korlan-lap: cannot write the output\n");
    }
}

} // namespace
} // namespace korlan::cli
