/*
 * Checks the plan file from several sides. Writing a plan and reading it back gives an equal plan
 * and the same JSON bytes, and the circuit text stored in the plan gives the same lap figures as
 * loading the circuit file itself. The parser fills in defaults for missing parts and passes over
 * unknown keys. Each of many one-edit corruptions of the sample plan's JSON is refused with a
 * one-line message that names the part. A refused write leaves the existing file alone. Most
 * inputs are made by editing the text of PlanJson(SamplePlan()), so these tests depend on that
 * output's exact layout.
 */
#include "planfile.h"

#include "carfile.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "testfolder.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace korlan {
namespace {

namespace fs = std::filesystem;

// The round trip loads this file directly and SamplePlan embeds its text, so both sides of the
// comparison start from the same bytes.
const char* const CircuitPath = KORLAN_SOURCE_DIR "/data/CASTEL99.CIR";

// Binary mode keeps line endings as they are on disk, so the comparison with PlanJson is exact. If
// the file cannot be opened, the stream fails and the result is empty.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A plan of the shipped circuit with a car and settings unlike the defaults.
Plan SamplePlan() {
    Plan plan;
    // A non-ASCII letter, so the round trip must carry multi-byte text intact.
    plan.name = "Équipe 7";
    plan.circuitName = "CASTEL99";
    plan.circuitText = ReadText(CircuitPath);
    plan.car.name = "Light car";
    plan.car.massKg = 72.5;
    plan.car.airDragFactor = 0.1 + 0.2; // a double with no short decimal
    plan.strategy = Strategy::Metres(850, 1400, 2300);
    plan.firstLap = false;
    // Laps, minimum average and minimum speed: the values that the "laps", "min_average_kmh" and
    // "min_speed_kmh" edits below look for.
    plan.race = {8, 26.5, 14.0};
    return plan;
}

// Only the first occurrence is replaced. If the pattern is absent, the test is marked failed but
// the text comes back unchanged, so the rest of the test still runs.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(PlanFile, RoundTripGivesTheCircuitFilesFigures) {
    const Plan plan = SamplePlan();
    const fs::path path = test::TestFolder("plan") / "team.korlan";
    ASSERT_FALSE(WritePlanFile(path.string(), plan, false).has_value());
    const Expected<Plan> read = ReadPlanFile(path.string());
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, plan);
    EXPECT_EQ(PlanJson(*read), ReadText(path)); // written the same way every time

    // The plan's circuit and the circuit file give the very same lap, bit for bit.
    auto fromPlan = std::make_unique<ModGlobal>();
    auto fromFile = std::make_unique<ModGlobal>();
    // Builds the state from the plan's circuit text and returns the lap limit, which must match
    // the slider maximum for the file's lap length.
    const Expected<std::int16_t> lapLimit = LoadPlanLap(*read, *fromPlan);
    ASSERT_TRUE(lapLimit.ok()) << lapLimit.error().message;
    ASSERT_FALSE(LoadCircuit(CircuitPath, *fromFile).has_value());
    EXPECT_EQ(*lapLimit, SliderRangeFor(LapLength(*fromFile)).value().maximum);
    // SamplePlan sets firstLap to false, so both laps are flying laps from box 0.
    const int box = read.value().firstLap ? 1 : 0;
    for (ModGlobal* state : {fromPlan.get(), fromFile.get()}) {
        StoreStrategy(*state, read.value().strategy);
        // Both states get the same strategy, box, limit and car, so any difference in the figures
        // could only come from how the circuit was loaded.
        SimulateLap(*state, box, *lapLimit, read.value().car);
    }
    const LapFigureValues planFigures = LapFigures(*fromPlan, read.value().car);
    // This uses the car as written while planFigures uses the car as read; the equality checked
    // above makes them interchangeable.
    const LapFigureValues fileFigures = LapFigures(*fromFile, plan.car);
    EXPECT_EQ(planFigures.averageSpeedKmh, fileFigures.averageSpeedKmh);
    EXPECT_EQ(planFigures.fuel, fileFigures.fuel);
    EXPECT_EQ(planFigures.motorTime, fileFigures.motorTime);
    EXPECT_EQ(planFigures.totalKms, fileFigures.totalKms);
    EXPECT_TRUE(std::isfinite(planFigures.fuel));
}

TEST(PlanFile, MissingPartsTakeTheirDefaultsAndUnknownKeysArePassedOver) {
    // Swapping the name line for an unknown nested object, holding an array and a null, checks two
    // things at once: such keys are skipped, and a missing name falls back to the third argument
    // of ParsePlanJson.
    std::string text = Replaced(PlanJson(SamplePlan()), "  \"name\": \"Équipe 7\",\n",
                                "  \"added_later\": {\"x\": [1, {\"y\": null}]},\n");
    // The leading comma is removed along with first_lap and race so the JSON stays valid. The
    // missing fields must then take their defaults: firstLap true and a default RaceSettings.
    text = Replaced(text,
                    ",\n  \"first_lap\": false,\n  \"race\": {\n    \"laps\": 8,\n"
                    "    \"min_average_kmh\": 26.5,\n    \"min_speed_kmh\": 14\n  }",
                    "");
    const Expected<Plan> read = ParsePlanJson(text, "p", "from-file-name");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value().name, "from-file-name");
    EXPECT_EQ(read.value().car, SamplePlan().car);
    EXPECT_TRUE(read.value().firstLap);
    EXPECT_EQ(read.value().race, RaceSettings{});
}

struct Refusal {
    const char* what;
    std::string from;
    std::string to;
    std::string message; // the start of the one-line refusal after "p: "
};

class PlanRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PlanRefusal, NamesThePart) {
    const Refusal& refusal = GetParam();
    const std::string text = Replaced(PlanJson(SamplePlan()), refusal.from, refusal.to);
    const Expected<Plan> read = ParsePlanJson(text, "p", "p");
    ASSERT_FALSE(read.ok()) << refusal.what;
    const std::string& message = read.error().message;
    // The second argument of ParsePlanJson, "p", is the prefix; the whole refusal must fit on one
    // line.
    EXPECT_TRUE(message.starts_with("p: " + refusal.message)) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// The over-long name is 252 'C's plus ".CIR", which is 256 bytes: one over the limit of 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanRefusal,
    ::testing::Values(
        Refusal{"newer version", "\"korlan_plan\": 1", "\"korlan_plan\": 2",
                "version 2 is newer than this program reads (up to 1)"},
        Refusal{"no version", "\"korlan_plan\": 1", "\"plan\": 1", "not a plan file"},
        Refusal{"version zero", "\"korlan_plan\": 1", "\"korlan_plan\": 0",
                "korlan_plan must be a whole number from 1, not 0"},
        Refusal{"not JSON", "{\n", "[\n", "not a JSON plan file"},
        Refusal{"repeated key", "\"first_lap\": false", "\"first_lap\": false, \"first_lap\": true",
                "field 'first_lap' appears twice"},
        Refusal{"broken circuit", "\"text\": \"", "\"text\": \"1,1,1\\n1,1,1\\n",
                "circuit: points 1 and 2 have the same x and y"},
        Refusal{"short circuit", "\"text\": \"", "\"text\": \"\", \"was\": \"",
                "circuit: ends after 0 points"},
        Refusal{"circuit without name", "\"name\": \"CASTEL99\"", "\"name\": \"\"",
                "circuit: name must be a text"},
        Refusal{"circuit name too long for a file", "\"name\": \"CASTEL99\"",
                "\"name\": \"" + std::string(252, 'C') + ".CIR\"",
                "circuit: name must be a file name of at most 255 bytes, not 256"},
        Refusal{"car breaking a rule", "\"mass_kg\": 72.5", "\"mass_kg\": -1",
                "car: field mass_kg must be a number from 0.000001 to 1000000000"},
        Refusal{"car with an unknown field", "\"mass_kg\"", "\"weight\"",
                "car: unknown field 'weight'"},
        Refusal{"strategy past the lap", "[850, 1400, 2300]", "[850, 1400, 32000]",
                "strategy: D2 32000 is above"},
        Refusal{"strategy out of order", "[850, 1400, 2300]", "[1500, 1400, 2300]", "strategy: "},
        Refusal{"strategy of two values", "[850, 1400, 2300]", "[850, 1400]",
                "strategy must be [D1, A2, D2]"},
        Refusal{"strategy of fractions", "[850, 1400, 2300]", "[850.5, 1400, 2300]",
                "strategy must be [D1, A2, D2]"},
        Refusal{"first lap not a boolean", "\"first_lap\": false", "\"first_lap\": 0",
                "first_lap must be true or false"},
        Refusal{"no laps", "\"laps\": 8", "\"laps\": 0", "race: laps must be a whole number"},
        Refusal{"negative speed", "\"min_speed_kmh\": 14", "\"min_speed_kmh\": -1",
                "race: min_speed_kmh must be a speed"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            // Test names allow only letters, digits and underscores, so "not JSON" becomes
            // "not_JSON".
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

TEST(PlanFile, WritingRefusesABrokenPlanAndKeepsTheFile) {
    const fs::path path = test::TestFolder("plan") / "kept.korlan";
    ASSERT_FALSE(WritePlanFile(path.string(), SamplePlan(), false).has_value());
    const std::string before = ReadText(path);

    Plan broken = SamplePlan();
    // A2 of 5 lies below D1 of 10, the same disorder as the "strategy out of order" refusal.
    broken.strategy = Strategy::Metres(10, 5, 20);
    const std::optional<Error> refused = WritePlanFile(path.string(), broken, true);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->message.starts_with("plan file \"" + path.string() +
                                             "\": not written: strategy: "))
        << refused->message;
    // The second write, with false, is refused because the file exists. The file still holds the
    // bytes from the first write, so neither refused write changed it.
    const std::optional<Error> exists = WritePlanFile(path.string(), SamplePlan(), false);
    ASSERT_TRUE(exists.has_value());
    EXPECT_EQ(exists->message, "plan file \"" + path.string() + "\": already exists");
    EXPECT_EQ(ReadText(path), before);
}

TEST(PlanFile, KnowsItsExtension) {
    // Upper-case "TEAM.KORLAN" passes too, while the bare word "korlan" with no dot does not.
    EXPECT_TRUE(IsPlanFilePath("a/team.korlan"));
    EXPECT_TRUE(IsPlanFilePath("TEAM.KORLAN"));
    EXPECT_FALSE(IsPlanFilePath("CASTEL99.CIR"));
    EXPECT_FALSE(IsPlanFilePath("korlan"));
}

} // namespace
} // namespace korlan
