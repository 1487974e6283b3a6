/*
 * Runs the import command, which turns a recorded track file into a circuit file OUT and reports
 * the import as one JSON line. Arguments are parsed first, then OUT is checked before any reading,
 * so a refused output costs no import. Next the track is loaded, and open ends are refused unless
 * --close is given. The circuit is then built with the import options and written, and the report
 * goes out only after that write succeeds. Argument and track errors return the usage status
 * through Fail, and output problems return ExitCannotWrite through FailToWrite.
 */
#include "commands.h"
#include "json.h"

#include "regularfile.h"
#include "trackfile.h"
#include "trackimport.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace korlan::cli {

namespace {

struct ImportArgs {
    std::string track;
    std::string output;
    ImportOptions options;
    bool force = false;
    bool close = false; // join ends further apart than AllowedGap with a straight
};

// Metres as given on the command line: a plain decimal number, 0 or more.
Expected<double> MetresValue(const std::string& option, const std::string& text) {
    double value = 0.0;
    // from_chars needs a pointer one past the last character, and to_address gives it from the end
    // iterator without dereferencing it.
    const char* end = std::to_address(text.end());
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // The whole text must be one finite number. "12m" stops before the end, "1e999" is out of
    // range, and "inf" or "nan" parse but are not finite, so all of these are refused, as is an
    // empty text.
    if (text.empty() || problem != std::errc() || stop != end || !std::isfinite(value)) {
        return Error{"import: " + option + " needs a distance in metres, not '" + text + "'"};
    }
    if (value < 0.0) {
        return Error{"import: " + option + " must be 0 or more, not '" + text + "'"};
    }
    return value + 0.0; // -0 reads as 0
}

// TRACK and the options in any order; "--" ends the options so that a file may start with "-".
Expected<ImportArgs> ParseImportArgs(const std::vector<std::string>& args) {
    ImportArgs parsed;
    bool haveTrack = false;
    bool haveOutput = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an argument, not an option, and so is everything after "--"; after "--",
        // "-x" becomes TRACK.
        const bool option = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (option && arg == "--reverse") {
            parsed.options.reverse = true;
        } else if (option && arg == "--force") {
            parsed.force = true;
        } else if (option && arg == "--close") {
            parsed.close = true;
        } else if (option && (arg == "-o" || arg == "--output")) {
            if (i + 1 == args.size()) {
                return Error{"import: " + arg + " needs the circuit file to write after it"};
            }
            // The next argument is taken as the value even when it starts with "-", so "-o
            // -out.cir" writes "-out.cir".
            parsed.output = args[++i];
            haveOutput = true;
        } else if (option && (arg == "--start-at" || arg == "--smooth")) {
            if (i + 1 == args.size()) {
                return Error{"import: " + arg + " needs a distance in metres after it"};
            }
            const Expected<double> value = MetresValue(arg, args[++i]);
            if (!value) {
                return value.error();
            }
            (arg == "--start-at" ? parsed.options.startAt : parsed.options.smoothing) = *value;
        } else if (option) {
            return Error{"import: unknown option '" + arg + "' (try --help)"};
        } else if (haveTrack) {
            return Error{"import: unexpected argument '" + arg + "' after TRACK"};
        } else {
            parsed.track = arg;
            haveTrack = true;
        }
    }
    if (!haveTrack) {
        return Error{"import: no TRACK file given (try --help)"};
    }
    // An output given as an empty string counts as none.
    if (!haveOutput || parsed.output.empty()) {
        return Error{"import: no circuit file to write given; add -o OUT.CIR"};
    }
    return parsed;
}

// Refusals about OUT that need no import: an existing file without --force, or OUT being the
// track itself.
std::optional<Error> CheckOutput(const ImportArgs& args) {
    // With the error_code overloads nothing throws. exists gives false both when OUT is absent and
    // when the check fails, and either way no refusal is made here.
    std::error_code code;
    if (!std::filesystem::exists(args.output, code)) {
        return std::nullopt;
    }
    // equivalent compares the files themselves, so another path or link to the track is caught
    // too; it gives false if either cannot be checked.
    if (std::filesystem::equivalent(args.output, args.track, code)) {
        return Error{"import: the circuit file \"" + args.output + "\" is the track itself"};
    }
    // Not even --force replaces a device, a pipe or a folder: it is no circuit file.
    struct stat seen {};
    // If stat fails, no type refusal is made here.
    if (::stat(args.output.c_str(), &seen) == 0) {
        if (const auto reason = NotRegularReason(seen.st_mode)) {
            return Error{"import: cannot write \"" + args.output + "\": " + *reason};
        }
    }
    // This point is reached only for a regular file, or for one that stat could not read.
    if (!args.force) {
        return Error{"import: \"" + args.output + "\" already exists; add --force to replace it"};
    }
    return std::nullopt;
}

void WriteReport(std::ostream& out, const ImportArgs& args, const ImportReport& report) {
    JsonObject json(out);
    json.key("source") << JsonString(args.track);
    json.key("output") << JsonString(args.output);
    json.key("format") << JsonString(FormatName(report.format));
    json.key("points_read") << report.pointsRead;
    json.key("laps_in_recording") << report.lapsInRecording;
    json.key("has_elevation") << (report.hasElevation ? "true" : "false");
    json.key("closing_gap") << JsonNumber(report.closingGap);
    json.key("loop_length") << JsonNumber(report.loopLength);
    json.key("lap_length") << JsonNumber(report.lapLength);
    json.key("height_min") << JsonNumber(report.heightMin);
    json.key("height_max") << JsonNumber(report.heightMax);
    json.key("steepest_grade") << JsonNumber(report.steepestGrade);
    json.key("smoothing") << JsonNumber(report.smoothing);
}

} // namespace

int RunImportCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<ImportArgs> parsed = ParseImportArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const ImportArgs& request = *parsed;
    if (auto problem = CheckOutput(request)) {
        return FailToWrite(streams, problem->message);
    }
    const Expected<LoadedTrack> track = LoadTrack(request.track);
    if (!track) {
        return Fail(streams, track.error().message);
    }
    // Without --close, ends that OpenEndsProblem finds apart stop the import, and the message
    // names the track file.
    if (!request.close) {
        if (auto problem = OpenEndsProblem(track.value().loop)) {
            return Fail(streams, TrackFileError(request.track, problem->message + "; add --close "
                                                                                  "to join them")
                                     .message);
        }
    }
    const Expected<ImportedCircuit> circuit = BuildCircuit(*track, request.options);
    if (!circuit) {
        return Fail(streams, "import: " + circuit.error().message);
    }
    // A failure here returns ExitCannotWrite, and no report is written.
    if (auto problem = WriteCircuitFile(request.output, *circuit, request.force)) {
        return FailToWrite(streams, problem->message);
    }
    WriteReport(streams.out, request, circuit.value().report);
    return ExitOk;
}

} // namespace korlan::cli
