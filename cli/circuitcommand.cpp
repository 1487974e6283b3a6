/*
 * Runs the circuit command. It takes the FILE argument, or the circuit installed beside the
 * program when none is given, and loads that lap and any --car file into a fresh state. It derives
 * the lap length and the slider range from that state. It then prints one JSON object: the point
 * table, five per-point track tables, the lap length and the slider settings. A failure at any
 * step returns before anything is printed.
 */
#include "argscan.h"
#include "commands.h"
#include "json.h"
#include "lapcommand.h"
#include "options.h"

#include "circuitfile.h"
#include "modglobal.h"
#include "tracktables.h"
#include "usertext.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace korlan::cli {

namespace {

// Tables are indexed from 1 to PointCount, so the array holds PointCount numbers.
void WriteTable(std::ostream& out, const Table<PointCount>& table) {
    JsonArray values(out);
    for (int i = 1; i <= PointCount; ++i) {
        values.item() << JsonNumber(table(i));
    }
}

// Each point prints as a three-number array, axes 1 to 3.
void WritePoints(std::ostream& out, const Table2<PointCount, 3>& circuit) {
    JsonArray points(out);
    for (int k = 1; k <= PointCount; ++k) {
        JsonArray point(points.item());
        for (int axis = 1; axis <= 3; ++axis) {
            point.item() << JsonNumber(circuit(k, axis));
        }
    }
}

// The circuit installed with the program, found from where the program itself lies.
Expected<std::string> DefaultCircuitFile() {
    std::error_code problem;
    // /proc/self/exe is a Linux path; when it cannot be read, the default circuit cannot be
    // located.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", problem);
    if (problem) {
        return Error{"circuit: no circuit FILE given, and the default circuit cannot be found (" +
                     problem.message() + ")"};
    }
    // lexically_normal folds ".." away: a program in /usr/bin yields /usr/share/... rather than
    // /usr/bin/../share/....
    return DefaultCircuitPath(program.parent_path()).lexically_normal().string();
}

struct CircuitArgs {
    std::string file;
    std::optional<std::string> car; // accepted like every command's, checked, not used
};

// The one FILE argument, or the default circuit, and "--car FILE".
Expected<CircuitArgs> ParseCircuitArgs(const std::vector<std::string>& args) {
    CircuitArgs parsed;
    const Expected<std::optional<std::string>> file =
        ScanCommandArgs("circuit", args, {CarOption(parsed.car)});
    if (!file) {
        return file.error();
    }
    // The default is looked up only when no FILE was given, so a missing installation never
    // affects an explicit file.
    if (*file) {
        parsed.file = **file;
        return parsed;
    }
    const Expected<std::string> installed = DefaultCircuitFile();
    if (!installed) {
        return installed.error();
    }
    parsed.file = *installed;
    return parsed;
}

} // namespace

int RunCircuitCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<CircuitArgs> parsed = ParseCircuitArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const std::string& file = parsed.value().file;
    const auto state = std::make_unique<ModGlobal>();
    if (const Expected<LapAndCar> loaded = LoadLapAndCar(file, parsed.value().car, *state);
        !loaded) {
        return Fail(streams, loaded.error().message);
    }
    const double lapLength = LapLength(*state);
    // A lap length that gives no slider range ends the command before any JSON is written.
    const Expected<SliderRange> range = SliderRangeFor(lapLength);
    if (!range) {
        return Fail(streams, range.error().message);
    }
    const SliderRange& slider = *range;
    JsonObject json(streams.out);
    json.key("file") << JsonString(file);
    WritePoints(json.key("points"), state->Circuit);
    WriteTable(json.key("seg_length"), state->SegLength);
    WriteTable(json.key("seg_plan_length"), state->SegPlanLength);
    WriteTable(json.key("height_diff"), state->HeightDiff);
    WriteTable(json.key("cum_distance"), state->CumDistance);
    WriteTable(json.key("gradient"), state->Gradient);
    json.key("lap_length") << JsonNumber(lapLength);
    json.key("slider_max") << slider.maximum;
    json.key("large_change") << slider.largeChange;
    json.key("small_change") << slider.smallChange;
    return ExitOk;
}

} // namespace korlan::cli
