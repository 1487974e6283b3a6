#include "displaycheck.h"

#include <cstdlib>
#include <span>

namespace korlan {

namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe): before any thread
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool Given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// The platforms that need a display server; any other (offscreen, eglfs, vnc, ...) the user
// chose knowingly, and Qt reports its own problems with it.
bool NeedsDisplayServer(const std::string& platform) {
    const std::string name = platform.substr(0, platform.find(':'));
    return name.empty() || name == "xcb" || name.starts_with("wayland");
}

} // namespace

DisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv) {
    DisplayEnvironment environment;
    const std::span<char*> all(argv, static_cast<std::size_t>(argc));
    for (std::size_t i = 1; i < all.size(); ++i) {
        environment.arguments.emplace_back(all[i]);
    }
    environment.display = Variable("DISPLAY");
    environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.platform = Variable("QT_QPA_PLATFORM");
    return environment;
}

std::optional<std::string> MissingDisplayMessage(const DisplayEnvironment& environment) {
    // -platform NAME overrides QT_QPA_PLATFORM, as it does in Qt.
    std::optional<std::string> platform =
        Given(environment.platform) ? environment.platform : std::nullopt;
    const std::vector<std::string>& arguments = environment.arguments;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-platform" && i + 1 < arguments.size()) {
            platform = arguments[i + 1];
        }
    }
    if (platform && !NeedsDisplayServer(*platform)) {
        return std::nullopt;
    }
    if (Given(environment.display) || Given(environment.waylandDisplay)) {
        return std::nullopt;
    }
    return std::string("korlan: cannot open its windows without a display (neither DISPLAY nor "
                       "WAYLAND_DISPLAY is set); korlan-lap works without one");
}

} // namespace korlan
