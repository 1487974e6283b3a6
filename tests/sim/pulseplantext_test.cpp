/*
 * Checks that ParsePulsePlan reads "START-END" stretches in whole metres, separated by commas,
 * against a lap limit of 3288 m. An accepted plan is written back by PulsePlanText, which drops
 * the blanks and tabs of the input. Text that does not read as numbers gets an error quoting the
 * stretch as written. Readable numbers that break a plan rule get the same messages as
 * CheckedPulsePlan.
 */
#include "pulseplantext.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace korlan {
namespace {

// "3000-3288" is accepted because it ends exactly on this limit, while "3000-3300" goes past it.
constexpr int LapLimit = 3288;

struct TextCase {
    const char* name;
    const char* text;
    const char* read; // the plan written back, or the error
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class PulsePlanTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PulsePlanTextTest, ReadsWholeMetresOrSaysWhatIsWrong) {
    const Expected<PulsePlan> plan = ParsePulsePlan(GetParam().text, LapLimit);
    // One expected string serves both outcomes: the written-back plan when reading succeeds, the
    // error message when it fails.
    EXPECT_EQ(plan ? PulsePlanText(*plan) : plan.error().message, GetParam().read);
}

// "-5-83" reads as a start of -5 and so fails the range check, not the syntax check. A trailing
// comma leaves an empty second stretch. A number too large to read counts as a syntax error, not
// as leaving the lap.
INSTANTIATE_TEST_SUITE_P(
    Texts, PulsePlanTextTest,
    ::testing::Values(
        TextCase{"TwoStretches", "0-83,629-1440", "0-83,629-1440"},
        TextCase{"Blanks", " 100 - 200 ,\t900-1000 ", "100-200,900-1000"},
        TextCase{"ToTheLimit", "3000-3288", "3000-3288"},
        TextCase{"Empty", "",
                 "stretch 1 '' is not START-END in whole metres, as in \"0-83,629-1440\""},
        TextCase{"NoDash", "0-83,629",
                 "stretch 2 '629' is not START-END in whole metres, as in \"0-83,629-1440\""},
        TextCase{"NotANumber", "0-8x3",
                 "stretch 1 '0-8x3' is not START-END in whole metres, as in \"0-83,629-1440\""},
        TextCase{"TrailingComma", "0-83,",
                 "stretch 2 '' is not START-END in whole metres, as in \"0-83,629-1440\""},
        TextCase{"Negative", "-5-83", "stretch 1 [-5, 83] leaves the lap, 0 to 3288 m"},
        TextCase{"BeyondTheLap", "0-83,3000-3300",
                 "stretch 2 [3000, 3300] leaves the lap, 0 to 3288 m"},
        TextCase{"Touching", "0-83,83-200",
                 "stretch 2 [83, 200] must start after the stretch before it ends"},
        TextCase{"TooMany", "1-2,3-4,5-6,7-8,9-10,11-12,13-14,15-16,17-18",
                 "a pulse plan needs 1 to 8 stretches, not 9"},
        TextCase{
            "Huge", "0-99999999999",
            "stretch 1 '0-99999999999' is not START-END in whole metres, as in \"0-83,629-1440\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korlan
