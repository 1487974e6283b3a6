/*
 * Tests the circuit reader: ReadCircuitFile and ReadCircuitText each fill a 100-row table of x, y
 * and height, with row and column indexes starting at 1. ReadText reads every text both ways and
 * requires bit-identical values, so the two entry points cannot drift apart. The parameterized
 * cases vary one line in a file of regular lines, and the other tests cover commas splitting
 * items, input after the hundredth point, line ends, short input, encodings, named pipes and the
 * default path.
 */
#include "circuitfile.h"

#include "circuitfixture.h"
#include "namedpipe.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using testing_support::JoinLines;
using testing_support::NamedPipe;
using testing_support::StraightLines;
using testing_support::TempDir;
using testing_support::UnblockAfter;

struct Point {
    double x;
    double y;
    double height;
};

// Compares the x, y and height columns of row k, naming the point and the value in any failure.
void ExpectPoint(const Table2<PointCount, 3>& circuit, int k, Point expected) {
    EXPECT_DOUBLE_EQ(circuit(k, 1), expected.x) << "x of point " << k;
    EXPECT_DOUBLE_EQ(circuit(k, 2), expected.y) << "y of point " << k;
    EXPECT_DOUBLE_EQ(circuit(k, 3), expected.height) << "height of point " << k;
}

// Writes the text to a temporary TEST.CIR, reads it with both readers, and fails unless every one
// of the 300 values matches bit for bit; bit_cast catches differences that == would hide, such as
// a zero's sign.
Table2<PointCount, 3> ReadText(const std::string& text) {
    const TempDir dir;
    Table2<PointCount, 3> circuit;
    const auto problem = ReadCircuitFile(dir.write("TEST.CIR", text), circuit);
    EXPECT_FALSE(problem) << problem->message;
    // The same text held in memory reads to the very same points.
    Table2<PointCount, 3> fromMemory;
    const auto memoryProblem = ReadCircuitText(text, "memory", fromMemory);
    EXPECT_FALSE(memoryProblem) << memoryProblem->message;
    for (int k = 1; k <= PointCount; ++k) {
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fromMemory(k, c)),
                      std::bit_cast<std::uint64_t>(circuit(k, c)))
                << "point " << k << ", value " << c;
        }
    }
    return circuit;
}

struct LineCase {
    const char* name;
    std::string line;
    Point point;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CircuitLineTest : public testing::TestWithParam<LineCase> {};

// Line 5 of an otherwise regular file gives point 5; its neighbours are not disturbed.
TEST_P(CircuitLineTest, ReadsTheThreeWindows) {
    std::vector<std::string> lines = StraightLines(10);
    lines[4] = GetParam().line;
    const Table2<PointCount, 3> circuit = ReadText(JoinLines(lines));
    ExpectPoint(circuit, 5, GetParam().point);
    ExpectPoint(circuit, 4, {100, 30, 0.3});
    ExpectPoint(circuit, 6, {100, 50, 0.5});
}

// The three fields are read as the table shows: the third "123" becomes 12.3, blanks between
// digits are dropped ("5 1 2." is 512), anything past column 26 is ignored, and missing or
// unreadable fields read as 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, CircuitLineTest,
    testing::Values(
        LineCase{"Regular", "    512.25     204.7       123", {512.25, 204.7, 12.3}},
        LineCase{"NoLeadingBlanks", "512.25     204.7       123", {512.25, 204.7, 12.3}},
        LineCase{"ShorterX", "      12.5     345.6       123", {12.5, 345.6, 12.3}},
        LineCase{"TabIndented", "\t512.25     204.7       123", {512.25, 204.7, 12.3}},
        LineCase{"Quoted", "  \"512.25     204.7       123\"  ", {512.25, 204.7, 12.3}},
        LineCase{"BeyondColumn26Ignored", "512.25     204.7       123999", {512.25, 204.7, 12.3}},
        LineCase{"BlanksBetweenDigits", "5 1 2.     2 0 4       1 2", {512, 204, 1.2}},
        LineCase{"Negative", "-12.50    -204.7       -15", {-12.5, -204.7, -1.5}},
        LineCase{"OnlyX", "    512.25", {512.25, 0, 0}}, LineCase{"Empty", "", {0, 0, 0}},
        LineCase{"Blanks", "        ", {0, 0, 0}},
        LineCase{"NotANumber", "abc  def  ghi", {0, 0, 0}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CircuitFileTest, CommaGivesTwoPointsAndPushesTheRest) {
    std::vector<std::string> lines = StraightLines(10);
    lines[4] = "1.5,2.5";
    lines.emplace_back("this 101st line would be point 101");
    const Table2<PointCount, 3> circuit = ReadText(JoinLines(lines));
    ExpectPoint(circuit, 5, {1.5, 0, 0});
    ExpectPoint(circuit, 6, {2.5, 0, 0});
    ExpectPoint(circuit, 7, {100, 50, 0.5});    // line 6
    ExpectPoint(circuit, 100, {100, 980, 9.8}); // line 99; line 100 is item 101
}

TEST(CircuitFileTest, LinesAfterTheHundredthAreNeverRead) {
    // The length is passed explicitly because the text holds a NUL, where a C-string constructor
    // would stop; the unclosed quote, the 0xff byte and the 100000 commas all lie past the
    // hundredth point and must not change it.
    const std::string garbage = std::string("\"unclosed\0\xff", 11) + std::string(100000, ',');
    const Table2<PointCount, 3> circuit = ReadText(JoinLines(StraightLines(10)) + garbage);
    ExpectPoint(circuit, 100, {100, 990, 9.9});
}

TEST(CircuitFileTest, EveryLineEndReadsTheSame) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const Table2<PointCount, 3> circuit = ReadText(JoinLines(StraightLines(10), end));
        ExpectPoint(circuit, 1, {100, 0, 0});
        ExpectPoint(circuit, 100, {100, 990, 9.9});
    }
    // The last line needs no line end.
    std::string text = JoinLines(StraightLines(10));
    // JoinLines ends each line in CR LF by default, so two bytes are removed to drop the final
    // line end.
    text.resize(text.size() - 2);
    ExpectPoint(ReadText(text), 100, {100, 990, 9.9});
}

TEST(CircuitFileTest, ShortFileNamesItsLengthAndLeavesTheTableAlone) {
    const TempDir dir;
    std::vector<std::string> lines = StraightLines(10);
    lines.resize(57);
    const auto path = dir.write("SHORT.CIR", JoinLines(lines));
    Table2<PointCount, 3> circuit;
    // A marker value: the failed read must leave the caller's table untouched, not partly filled.
    circuit(1, 1) = 42;
    const auto problem = ReadCircuitFile(path, circuit);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message,
              "circuit file \"" + path.string() + "\": ends after 57 points; 100 are needed");
    EXPECT_EQ(circuit(1, 1), 42);
}

// Text in memory is refused as a file with the same content is, named by its source.
TEST(CircuitTextTest, RefusesWhatTheFileReaderRefuses) {
    std::vector<std::string> threeLines = StraightLines(10);
    threeLines.resize(3);
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"short", JoinLines(threeLines), "plan: ends after 3 points; 100 are needed"},
        {"UTF-16",
         std::string("\xff\xfe"
                     "1\0,\0",
                     6) +
             std::string(200, '\0'),
         "plan: it holds UTF-16"},
        {"LF CR", JoinLines(StraightLines(10), "\n\r"), "plan: its lines end in LF CR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table2<PointCount, 3> circuit;
        circuit(1, 1) = 42;
        const auto problem = ReadCircuitText(c.text, "plan", circuit);
        ASSERT_TRUE(problem);
        // Only the start is fixed; each message begins with the source name given to
        // ReadCircuitText.
        EXPECT_TRUE(problem->message.starts_with(c.message)) << problem->message;
        EXPECT_EQ(circuit(1, 1), 42);
    }
    // A UTF-8 byte-order mark is passed over.
    ExpectPoint(ReadText("\xef\xbb\xbf" + JoinLines(StraightLines(10))), 1, {100, 0, 0});
}

// Opening a named pipe for reading waits for a writer; the reader refuses it at once instead.
TEST(CircuitFileTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
    const TempDir dir;
    const NamedPipe pipe(dir.path() / "PIPE.CIR");
    ASSERT_TRUE(pipe.made());
    std::optional<Error> problem;
    {
        // If the reader blocks on the pipe, the guard releases it after 20 s and fired() reports
        // that, so the test fails rather than hanging.
        const UnblockAfter guard(pipe, std::chrono::seconds(20));
        Table2<PointCount, 3> circuit;
        problem = ReadCircuitFile(pipe.path(), circuit);
        EXPECT_FALSE(guard.fired()) << "the reader waited for a writer";
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, "circuit file \"" + pipe.path().string() +
                                    "\": cannot be opened: it is a named pipe, not a regular file");
}

TEST(CircuitFileTest, DefaultPathLiesBesideTheProgramFolder) {
    // Shown in messages, so written without "..".
    EXPECT_EQ(DefaultCircuitPath("/opt/korlan/bin"),
              std::filesystem::path("/opt/korlan/share/vornalix/CASTEL99.CIR"));
    EXPECT_EQ(DefaultCircuitPath("/opt/korlan/bin/"),
              std::filesystem::path("/opt/korlan/share/vornalix/CASTEL99.CIR"));
    // The build places the default circuit where the programs look for it.
    Table2<PointCount, 3> circuit;
    // KORLAN_PROGRAM_DIR is fixed at build time, so this reads the circuit file the build actually
    // installed.
    const auto problem = ReadCircuitFile(DefaultCircuitPath(KORLAN_PROGRAM_DIR), circuit);
    EXPECT_FALSE(problem) << problem->message;
}

} // namespace
} // namespace korlan
