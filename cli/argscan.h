#pragma once

#include "expected.h"
#include "objective.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the lap commands read their arguments: one FILE and the options in any order; "--" ends
// the options so that a file may start with "-". Every problem is one line naming the command.
namespace korlan::cli {

struct CommandOption {
    std::string_view name;  // "--min-speed"
    std::string_view needs; // what must follow it ("a speed in km/h"); empty for a flag
    // Takes the value that followed (empty for a flag); an Error refuses it.
    std::function<std::optional<Error>(const std::string& value)> take;
};

// The FILE argument, or nothing when none was given.
Expected<std::optional<std::string>> ScanCommandArgs(std::string_view command,
                                                     const std::vector<std::string>& args,
                                                     const std::vector<CommandOption>& options);

// The file arguments of a command that takes up to `names.size()` of them, in order; `names`
// call them in messages ("LOG", "CIRCUIT").
Expected<std::vector<std::string>> ScanCommandFiles(std::string_view command,
                                                    const std::vector<std::string>& args,
                                                    const std::vector<CommandOption>& options,
                                                    const std::vector<std::string>& names);

// The options most lap commands take.
CommandOption FlagOption(std::string_view name, bool& into);
CommandOption SpeedOption(std::string_view command, std::string_view name, double& into);
// The same for a speed that, when not given, comes from elsewhere (a plan).
CommandOption SpeedOption(std::string_view command, std::string_view name,
                          std::optional<double>& into);
CommandOption CarOption(std::optional<std::string>& into);
// "--objective burned|figure".
CommandOption ObjectiveOption(std::string_view command, Objective& into);

// "COMMAND: no circuit FILE given (try --help)".
Error NoFileGiven(std::string_view command);

} // namespace korlan::cli
