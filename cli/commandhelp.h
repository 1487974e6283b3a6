#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korlan::cli {

// The help text of one command ("korlan-lap circuit --help"); none for an unknown command.
std::optional<std::string> CommandHelp(const std::string& command);

// Whether a command's arguments ask for its help: --help or -h before any "--".
bool AsksForHelp(const std::vector<std::string>& args);

} // namespace korlan::cli
