#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korlan {

// What decides whether the windows can open: the program's arguments and the environment.
struct DisplayEnvironment {
    std::vector<std::string> arguments;        // without the program's name
    std::optional<std::string> display;        // DISPLAY
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
    std::optional<std::string> platform;       // QT_QPA_PLATFORM
};

DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv);

// The one line to print when no display can be reached and none was asked for in another way
// (QT_QPA_PLATFORM or -platform, e.g. offscreen); nothing when the windows may open. Checked
// before the window system starts, since Qt would abort the program there.
std::optional<std::string> MissingDisplayMessage(const DisplayEnvironment& environment);

} // namespace korlan
