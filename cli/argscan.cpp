/*
 * Scans a lap command's arguments. Each argument is matched by exact name against the given
 * options and passed to that option's take callback. The first "--" stops option matching, and
 * every other argument is collected as a file, up to a fixed count. The *Option factories build
 * CommandOption entries whose callbacks write straight into variables the caller owns, so those
 * variables must outlive the scan. Every refusal is an Error whose text starts with the command
 * name and ": ".
 */
#include "argscan.h"

#include "options.h"
#include "usertext.h"

#include <algorithm>

namespace korlan::cli {

// Passes the single name "FILE", so a second file is refused as an unexpected argument after FILE;
// no file at all gives an empty optional rather than an error.
Expected<std::optional<std::string>> ScanCommandArgs(std::string_view command,
                                                     const std::vector<std::string>& args,
                                                     const std::vector<CommandOption>& options) {
    const Expected<std::vector<std::string>> files =
        ScanCommandFiles(command, args, options, {"FILE"});
    if (!files) {
        return files.error();
    }
    if (files.value().empty()) {
        return std::optional<std::string>{};
    }
    return std::optional<std::string>{files.value().front()};
}

Expected<std::vector<std::string>> ScanCommandFiles(std::string_view command,
                                                    const std::vector<std::string>& args,
                                                    const std::vector<CommandOption>& options,
                                                    const std::vector<std::string>& names) {
    const std::string prefix = std::string(command) + ": ";
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The lookup also runs after "--", but its result is used only while options are still
        // being read.
        const auto option =
            std::find_if(options.begin(), options.end(),
                         [&](const CommandOption& known) { return arg == known.name; });
        // Only the first "--" ends the options; a later "--" falls through and is taken as a file.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && option != options.end()) {
            std::string value;
            if (!option->needs.empty()) {
                // An option that needs a value but is the last argument is refused, for example
                // "simulate FILE --car".
                if (i + 1 == args.size()) {
                    return Error{prefix + arg + " needs " + std::string(option->needs) +
                                 " after it"};
                }
                // The next argument is consumed as the value even when it starts with "-": in
                // "--min-speed -5", the take callback receives "-5".
                value = args[++i];
            }
            // A flag's callback receives an empty string. A repeated option calls take again, so
            // its last value wins.
            if (std::optional<Error> problem = option->take(value)) {
                return *problem;
            }
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return Error{prefix + "unknown option " + QuotedText(arg) + " (try --help)"};
        } else if (files.size() == names.size()) {
            return Error{prefix + "unexpected argument " + QuotedText(arg) + " after " +
                         names.back()};
        } else {
            files.push_back(arg);
        }
    }
    return files;
}

// into is captured by reference and set to true on each occurrence; the flag never turns anything
// off.
CommandOption FlagOption(std::string_view name, bool& into) {
    return {name, {}, [&into](const std::string&) -> std::optional<Error> {
                into = true;
                return std::nullopt;
            }};
}

// command and name are string_views captured by value, so the text they view must outlive the
// returned option.
CommandOption SpeedOption(std::string_view command, std::string_view name, double& into) {
    return {name, "a speed in km/h",
            [command, name, &into](const std::string& text) -> std::optional<Error> {
                const Expected<double> value = SpeedValue(command, std::string(name), text);
                if (!value) {
                    return value.error();
                }
                into = *value;
                return std::nullopt;
            }};
}

// Parses as the overload above, but setting the optional lets the caller tell a speed that was
// given from one that was left out.
CommandOption SpeedOption(std::string_view command, std::string_view name,
                          std::optional<double>& into) {
    return {name, "a speed in km/h",
            [command, name, &into](const std::string& text) -> std::optional<Error> {
                const Expected<double> value = SpeedValue(command, std::string(name), text);
                if (!value) {
                    return value.error();
                }
                into = *value;
                return std::nullopt;
            }};
}

// Any text is accepted here, even an empty one; whether the file is a usable car is checked where
// it is loaded.
CommandOption CarOption(std::optional<std::string>& into) {
    return {"--car", "a car FILE", [&into](const std::string& file) -> std::optional<Error> {
                into = file;
                return std::nullopt;
            }};
}

CommandOption ObjectiveOption(std::string_view command, Objective& into) {
    return {"--objective", R"("burned" or "figure")",
            [command, &into](const std::string& text) -> std::optional<Error> {
                const Expected<Objective> value = ObjectiveValue(command, text);
                if (!value) {
                    return value.error();
                }
                into = *value;
                return std::nullopt;
            }};
}

Error NoFileGiven(std::string_view command) {
    return Error{std::string(command) + ": no circuit FILE given (try --help)"};
}

} // namespace korlan::cli
