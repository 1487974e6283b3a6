/*
 * Reads, checks and writes plan files: one JSON object with a version, a name, a circuit's name
 * and full text, a car, a three-number strategy, a first-lap flag and optional race settings.
 * ParsePlanJson parses with a callback that catches repeated keys, then PlanReader walks the parts
 * in order. The circuit comes first because its lap length sets the limit the strategy is checked
 * against. CheckPlan applies the same rules to a Plan in memory before WritePlanFile writes
 * PlanJson's text. Reading and checking load the circuit into a fresh ModGlobal; only LoadPlanLap
 * loads it into the caller's.
 */
#include "planfile.h"

#include "carfile.h"
#include "filetext.h"
#include "jsonmessages.h"
#include "numbertext.h"
#include "strategytext.h"
#include "tracktables.h"
#include "usertext.h"
#include "utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace korlan {

namespace {

using Json = nlohmann::json;

// The field whose presence marks a plan file; its number is the file's format version.
constexpr const char* VersionKey = "korlan_plan";
// Far beyond any plan (a circuit file takes about 3 KB); keeps a wrong file from being read whole.
constexpr std::uintmax_t MaxFileMiB = 16;
// race.laps is accepted from 1 up to this, both ends included.
constexpr int MostRaceLaps = 999;

// Every error from reading or writing a plan file starts with this `plan file "..."` label.
std::string SourceName(const std::string& path) {
    return "plan file \"" + ShortenedText(path, PathChars) + "\"";
}

// Walks the text one UTF-8 sequence at a time. A length of 0 marks a bad sequence and fails the
// whole text, and an empty text passes.
bool ValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

// A name on one line: not empty, no control characters, valid UTF-8.
bool NameFits(const std::string& name) {
    // Control bytes are those below 0x20 plus 0x7f, so a tab or a newline is refused; bytes from
    // 0x80 up are left to the UTF-8 check.
    return !name.empty() && ValidUtf8(name) && std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// The circuit's name is its file's name: it must make a file of that name (255 bytes).
constexpr std::size_t LongestCircuitName = 255;
// Returns the problem without a file label, which callers add or leave off. The limit counts UTF-8
// bytes, so 100 two-byte letters count as 200.
std::optional<std::string> CircuitNameProblem(const std::string& name) {
    if (!NameFits(name)) {
        return "circuit: name must be a text on one line, not empty";
    }
    if (name.size() > LongestCircuitName) {
        return "circuit: name must be a file name of at most " +
               std::to_string(LongestCircuitName) + " bytes, not " + std::to_string(name.size());
    }
    return std::nullopt;
}

// The lap limit of the plan's circuit, read exactly as its circuit file would be.
Expected<std::int16_t> CircuitLapLimit(const std::string& text, const std::string& source,
                                       ModGlobal& state) {
    // Loads the circuit into `state`; the lap limit is the maximum of the slider range for the
    // loaded lap's length.
    if (const std::optional<Error> problem = LoadCircuitText(text, source, state)) {
        return *problem;
    }
    const Expected<SliderRange> range = SliderRangeFor(LapLength(state));
    if (!range) {
        // LoadCircuitText is given the source itself, so only the range's error needs the prefix
        // added here.
        return Error{source + ": " + range.error().message};
    }
    return range.value().maximum;
}

std::optional<Error> CheckStrategy(const Strategy& strategy, std::int16_t lapLimit) {
    // The three metres go back into the text form the strategy parser reads, such as
    // "100,250,400", so a plan's strategy meets exactly the rules of a typed one.
    const std::string text = std::to_string(strategy.deactivation1) + "," +
                             std::to_string(strategy.activation2) + "," +
                             std::to_string(strategy.deactivation2);
    const Expected<Strategy> parsed = ParseStrategy(text, lapLimit);
    if (!parsed) {
        return parsed.error();
    }
    return std::nullopt;
}

std::optional<Error> CheckRace(const RaceSettings& race) {
    // Checked again here because a Plan built in memory never went through PlanReader.
    if (race.laps < 1 || race.laps > MostRaceLaps) {
        return Error{"race: laps must be a whole number from 1 to " + std::to_string(MostRaceLaps) +
                     ", not " + std::to_string(race.laps)};
    }
    const std::array<std::pair<const char*, double>, 2> speeds{{
        {"min_average_kmh", race.minAverageKmh},
        {"min_speed_kmh", race.minSpeedKmh},
    }};
    for (const auto& [key, value] : speeds) {
        // NaN and the infinities fail isfinite; -0.0 passes, since it is not below 0.
        if (!std::isfinite(value) || value < 0.0) {
            return Error{std::string("race: ") + key + " must be a speed in km/h, 0 or more, not " +
                         ShortestText(value)};
        }
    }
    return std::nullopt;
}

// Reads the parts of the plan one by one; the first problem stops it, named by its part.
class PlanReader {
public:
    explicit PlanReader(std::string where) : where_(std::move(where)) {}

    // Circuit must run before StrategyPart because it sets lapLimit_, the strategy's upper bound.
    // The name and first_lap are optional and keep what `plan` already holds. On an error, `plan`
    // may already be partly filled.
    std::optional<Error> Read(const Json& json, Plan& plan) {
        if (!json.is_object()) {
            return Fail("a plan file holds one JSON object, not " + JsonTypeText(json));
        }
        if (auto problem = Version(json)) {
            return problem;
        }
        if (const auto name = json.find("name"); name != json.end()) {
            if (!name->is_string() || !NameFits(name->get<std::string>())) {
                return Fail("name must be a text on one line, not empty");
            }
            plan.name = name->get<std::string>();
        }
        if (auto problem = Circuit(json, plan)) {
            return problem;
        }
        if (auto problem = CarPart(json, plan)) {
            return problem;
        }
        if (auto problem = StrategyPart(json, plan)) {
            return problem;
        }
        if (const auto firstLap = json.find("first_lap"); firstLap != json.end()) {
            if (!firstLap->is_boolean()) {
                return Fail("first_lap must be true or false, not " + JsonTypeText(*firstLap));
            }
            plan.firstLap = firstLap->get<bool>();
        }
        return Race(json, plan);
    }

private:
    // Every message of the reader starts with `where_`, the label of the file being read.
    [[nodiscard]] Error Fail(const std::string& problem) const {
        return Error{where_ + ": " + problem};
    }

    [[nodiscard]] std::optional<Error> Version(const Json& json) const {
        const auto version = json.find(VersionKey);
        if (version == json.end()) {
            return Fail(std::string("not a plan file: it has no ") + VersionKey + " field");
        }
        // The parser reads every whole number from 0 up as unsigned.
        if (!version->is_number_unsigned() || version->get<std::uint64_t>() < 1) {
            // A number is shown as written, such as 0, 1.5 or -2; anything else is shown by its
            // type, such as "a string".
            return Fail(
                std::string(VersionKey) + " must be a whole number from 1, not " +
                (version->is_number() ? ShortenedText(version->dump()) : JsonTypeText(*version)));
        }
        // Versions from 1 up to PlanFileVersion are read; a later one is refused rather than read
        // in part.
        if (version->get<std::uint64_t>() > PlanFileVersion) {
            return Fail("version " + version->dump() + " is newer than this program reads (up to " +
                        std::to_string(PlanFileVersion) + "); open it with a newer Korlan");
        }
        return std::nullopt;
    }

    std::optional<Error> Circuit(const Json& json, Plan& plan) {
        const auto circuit = json.find("circuit");
        if (circuit == json.end() || !circuit->is_object()) {
            return Fail("circuit must be an object with a name and a text");
        }
        const auto name = circuit->find("name");
        if (name == circuit->end() || !name->is_string()) {
            return Fail("circuit: name must be a text on one line, not empty");
        }
        // The circuit's name is checked as a file name, with the same rule CheckPlan uses.
        if (auto problem = CircuitNameProblem(name->get<std::string>())) {
            return Fail(*problem);
        }
        const auto text = circuit->find("text");
        if (text == circuit->end() || !text->is_string()) {
            return Fail("circuit: text must be the circuit file's text");
        }
        plan.circuitName = name->get<std::string>();
        plan.circuitText = text->get<std::string>();
        // The circuit text is loaded into the reader's own scratch state only to learn the lap
        // limit; a circuit that does not load fails the plan here.
        const Expected<std::int16_t> limit =
            CircuitLapLimit(plan.circuitText, where_ + ": circuit", *scratch_);
        if (!limit) {
            return limit.error();
        }
        // lapLimit_ stays 0 until this succeeds, and StrategyPart bounds the strategy with it.
        lapLimit_ = *limit;
        return std::nullopt;
    }

    std::optional<Error> CarPart(const Json& json, Plan& plan) const {
        const auto car = json.find("car");
        if (car == json.end()) {
            return Fail("car must be an object with the car file's fields");
        }
        // The car file's own reader, so that a plan's car keeps every rule of a car file.
        const Expected<Car> read = ParseCarJson(car->dump(), where_ + ": car");
        if (!read) {
            return read.error();
        }
        plan.car = *read;
        return std::nullopt;
    }

    std::optional<Error> StrategyPart(const Json& json, Plan& plan) const {
        const auto strategy = json.find("strategy");
        // Each element must be a JSON integer within -32768..32767 before get<int>. Unsigned
        // values are compared as uint64, because the parser stores whole numbers from 0 up as
        // unsigned. [100, 300, 40000] fails here; negatives within the range are left to
        // CheckStrategy.
        const bool wholeNumbers =
            strategy != json.end() && strategy->is_array() && strategy->size() == 3 &&
            std::all_of(strategy->begin(), strategy->end(), [](const Json& value) {
                return value.is_number_integer() &&
                       (value.is_number_unsigned() ? value.get<std::uint64_t>() <= 32767U
                                                   : value.get<std::int64_t>() >= -32768 &&
                                                         value.get<std::int64_t>() <= 32767);
            });
        if (!wholeNumbers) {
            return Fail("strategy must be [D1, A2, D2], three whole metres from 0 to " +
                        std::to_string(lapLimit_));
        }
        plan.strategy = Strategy::Metres((*strategy)[0].get<int>(), (*strategy)[1].get<int>(),
                                         (*strategy)[2].get<int>());
        if (const std::optional<Error> problem = CheckStrategy(plan.strategy, lapLimit_)) {
            return Fail("strategy: " + problem->message);
        }
        return std::nullopt;
    }

    std::optional<Error> Race(const Json& json, Plan& plan) const {
        const auto race = json.find("race");
        // With no race object, the plan keeps the race settings it started with.
        if (race == json.end()) {
            return std::nullopt;
        }
        if (!race->is_object()) {
            return Fail("race must be an object with laps, min_average_kmh and min_speed_kmh");
        }
        // Each race field is optional and is left unchanged when absent.
        if (const auto laps = race->find("laps"); laps != race->end()) {
            if (!laps->is_number_integer() || laps->get<std::int64_t>() < 1 ||
                laps->get<std::int64_t>() > MostRaceLaps) {
                return Fail("race: laps must be a whole number from 1 to " +
                            std::to_string(MostRaceLaps));
            }
            plan.race.laps = laps->get<int>();
        }
        // Each pair holds a pointer to a RaceSettings member, so one loop reads and stores both
        // speeds.
        const std::array<std::pair<const char*, double RaceSettings::*>, 2> speeds{{
            {"min_average_kmh", &RaceSettings::minAverageKmh},
            {"min_speed_kmh", &RaceSettings::minSpeedKmh},
        }};
        for (const auto& [key, field] : speeds) {
            const auto value = race->find(key);
            if (value == race->end()) {
                continue;
            }
            // Any JSON number of 0 or more is taken, whole or not.
            if (!value->is_number() || value->get<double>() < 0.0) {
                return Fail(std::string("race: ") + key + " must be a speed in km/h, 0 or more");
            }
            plan.race.*field = value->get<double>() + 0.0; // -0 reads as 0
        }
        return std::nullopt;
    }

    std::string where_;
    // A ModGlobal of the reader's own; each circuit read loads into it, not into the program's
    // state.
    std::unique_ptr<ModGlobal> scratch_ = std::make_unique<ModGlobal>();
    std::int16_t lapLimit_ = 0;
};

// Notes the first key that appears twice in one object, at any depth: the parser would keep
// only the last one.
class RepeatedKeys {
public:
    // Each object that opens pushes a fresh key set and each close pops it, so a key is compared
    // only with its siblings. Only the first repeat is kept, and returning true keeps every parsed
    // value.
    bool Note(int /*depth*/, Json::parse_event_t event, const Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            open_.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !open_.empty()) {
            open_.pop_back();
        } else if (event == Json::parse_event_t::key && !open_.empty() && repeated_.empty() &&
                   parsed.is_string() && !open_.back().insert(parsed.get<std::string>()).second) {
            repeated_ = parsed.get<std::string>();
        }
        return true;
    }
    [[nodiscard]] const std::string& Repeated() const { return repeated_; }

private:
    // One key set for each object still open, innermost last.
    std::vector<std::set<std::string>> open_;
    std::string repeated_;
};

} // namespace

Expected<Plan> ParsePlanJson(std::string_view text, std::string_view source,
                             const std::string& defaultName) {
    const std::string where(source);
    RepeatedKeys keys;
    Json json;
    try {
        // The callback sees every key during parsing, because the parsed object keeps only the
        // last of two equal keys.
        json = Json::parse(text.begin(), text.end(),
                           [&keys](int depth, Json::parse_event_t event, Json& parsed) {
                               return keys.Note(depth, event, parsed);
                           });
    } catch (const Json::exception& problem) {
        // A syntax error becomes one line, without the parser's tag or the bytes it last read.
        return Error{where + ": not a JSON plan file: " + JsonParserMessage(problem)};
    }
    if (!keys.Repeated().empty()) {
        // The key may hold anything, so it is made one line and quoted before it enters the
        // message.
        return Error{where + ": field " + QuotedText(OneLine(keys.Repeated())) + " appears twice"};
    }
    Plan plan;
    // The caller's name is the default; a name field in the file replaces it.
    plan.name = defaultName;
    if (const std::optional<Error> problem = PlanReader(where).Read(json, plan)) {
        return *problem;
    }
    return plan;
}

Expected<Plan> ReadPlanFile(const std::string& path) {
    const std::string source = SourceName(path);
    const Expected<std::string> text = ReadFileText(path, source, MaxFileMiB, "plan file");
    if (!text) {
        return text.error();
    }
    // The default name is the file's stem: "plans/hill climb.korlan" gives "hill climb".
    return ParsePlanJson(*text, source, std::filesystem::path(path).stem().string());
}

// Checks a Plan in memory in the reader's order, with messages that name the part but no file;
// WritePlanFile adds the file label.
std::optional<Error> CheckPlan(const Plan& plan) {
    if (!NameFits(plan.name)) {
        return Error{"name must be a text on one line, not empty"};
    }
    if (auto problem = CircuitNameProblem(plan.circuitName)) {
        return Error{*problem};
    }
    // Checked before loading, since the circuit text is written into the file as a JSON string.
    if (!ValidUtf8(plan.circuitText)) {
        return Error{"circuit: the text is not UTF-8 text; save the circuit file as ASCII or "
                     "UTF-8 text"};
    }
    // A fresh ModGlobal, so checking never changes the caller's loaded circuit.
    const auto scratch = std::make_unique<ModGlobal>();
    const Expected<std::int16_t> limit = CircuitLapLimit(plan.circuitText, "circuit", *scratch);
    if (!limit) {
        return limit.error();
    }
    if (const std::optional<Error> problem = CheckCar(plan.car)) {
        return Error{"car: " + problem->message};
    }
    if (const std::optional<Error> problem = CheckStrategy(plan.strategy, *limit)) {
        return Error{"strategy: " + problem->message};
    }
    return CheckRace(plan.race);
}

std::string PlanJson(const Plan& plan) {
    const auto quoted = [](const std::string& text) {
        // error_handler_t::replace writes invalid UTF-8 as U+FFFD instead of throwing, so dumping
        // a text cannot throw.
        return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    std::string car = CarJson(plan.car);
    // The car's object one level in: every line but the first indented by two more blanks.
    std::string nested;
    // Lines after the first gain two blanks, empty lines stay empty, and a final newline is
    // dropped because '\n' is added only before more text. "{\n  \"a\": 1\n}\n" becomes "{\n
    // \"a\": 1\n  }", ready for the ",\n" that follows it.
    for (std::size_t at = 0; at < car.size();) {
        const std::size_t end = std::min(car.find('\n', at), car.size());
        if (at > 0 && end > at) {
            nested += "  ";
        }
        nested += car.substr(at, end - at);
        if (end + 1 < car.size()) {
            nested += '\n';
        }
        at = end + 1;
    }
    std::string text = "{\n";
    text += "  \"" + std::string(VersionKey) + "\": " + std::to_string(PlanFileVersion) + ",\n";
    text += "  \"name\": " + quoted(plan.name) + ",\n";
    text += "  \"circuit\": {\n    \"name\": " + quoted(plan.circuitName) +
            ",\n    \"text\": " + quoted(plan.circuitText) + "\n  },\n";
    text += "  \"car\": " + nested + ",\n";
    text += "  \"strategy\": [" + std::to_string(plan.strategy.deactivation1) + ", " +
            std::to_string(plan.strategy.activation2) + ", " +
            std::to_string(plan.strategy.deactivation2) + "],\n";
    text += std::string("  \"first_lap\": ") + (plan.firstLap ? "true" : "false") + ",\n";
    // The race is always written in full, with its speeds as ShortestText gives them.
    text += "  \"race\": {\n    \"laps\": " + std::to_string(plan.race.laps) +
            ",\n    \"min_average_kmh\": " + ShortestText(plan.race.minAverageKmh) +
            ",\n    \"min_speed_kmh\": " + ShortestText(plan.race.minSpeedKmh) + "\n  }\n";
    return text + "}\n";
}

std::optional<Error> WritePlanFile(const std::string& path, const Plan& plan, bool overwrite) {
    const std::string source = SourceName(path);
    // The plan is checked first, so a plan that breaks a rule leaves any existing file untouched.
    if (const std::optional<Error> problem = CheckPlan(plan)) {
        return Error{source + ": not written: " + problem->message};
    }
    return WriteFileText(path, source, PlanJson(plan), overwrite, "plan file");
}

// Unlike CheckPlan, this loads the plan's circuit into the caller's `state` and returns its lap
// limit.
Expected<std::int16_t> LoadPlanLap(const Plan& plan, ModGlobal& state) {
    return CircuitLapLimit(plan.circuitText, "plan \"" + ShortenedText(plan.name) + "\": circuit",
                           state);
}

bool IsPlanFilePath(std::string_view path) {
    // The extension is compared without regard to case, so "Race.KORLAN" counts; the cast to
    // unsigned char keeps tolower defined for bytes above 0x7f.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".korlan";
}

} // namespace korlan
