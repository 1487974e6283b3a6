/*
 * Checks TMPDIR at start: unset, empty or usable, it is left alone; otherwise it is unset when
 * /tmp is usable, and a message is returned when neither is.
 */
#include "temporaryfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace korlan {

namespace {

constexpr const char* SystemTemporaryFolder = "/tmp";

// Usable means an absolute path to an existing folder this process may write in and enter; a
// relative TMPDIR is refused even if that folder exists.
bool UsableFolder(const char* path) {
    struct stat status {};
    return path != nullptr && std::string_view(path).starts_with('/') &&
           ::stat(path, &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(path, W_OK | X_OK) == 0;
}

} // namespace

std::optional<std::string> KeepTemporaryFolderUsable() {
    const char* asked = std::getenv("TMPDIR"); // NOLINT(concurrency-mt-unsafe): before any thread
    if (asked == nullptr || std::string_view(asked).empty() || UsableFolder(asked)) {
        return std::nullopt;
    }
    if (!UsableFolder(SystemTemporaryFolder)) {
        return "korlan: no temporary folder to write in: TMPDIR \"" + std::string(asked) +
               "\" and " + SystemTemporaryFolder + " are not folders the program can write in";
    }
    ::unsetenv("TMPDIR"); // NOLINT(concurrency-mt-unsafe): before any thread
    return std::nullopt;
}

} // namespace korlan
