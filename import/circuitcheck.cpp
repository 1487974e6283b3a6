#include "circuitcheck.h"

#include "circuitfile.h"
#include "track.h"
#include "tracktables.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korlan {

namespace {

// A file that lives in memory only; the reader opens it by path like any other file.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("circuit", MFD_CLOEXEC)) {}
    ~MemoryFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    MemoryFile(MemoryFile&&) = delete;
    MemoryFile& operator=(MemoryFile&&) = delete;

    // The path of a file holding `bytes`, or an Error.
    [[nodiscard]] Expected<std::filesystem::path> hold(std::string_view bytes) const {
        if (fd_ < 0) {
            return Error{std::string("cannot make a file in memory: ") + std::strerror(errno)};
        }
        std::size_t written = 0;
        while (written < bytes.size()) {
            const std::string_view rest = bytes.substr(written);
            const ssize_t count =
                pwrite(fd_, rest.data(), rest.size(), static_cast<off_t>(written));
            if (count <= 0) {
                return Error{std::string("cannot write a file in memory: ") + std::strerror(errno)};
            }
            written += static_cast<std::size_t>(count);
        }
        return std::filesystem::path("/proc/self/fd/" + std::to_string(fd_));
    }

private:
    int fd_;
};

// The reader's message without its `circuit file "<path>": ` in front.
std::string Problem(const std::string& message, const std::filesystem::path& path) {
    const std::string prefix = CircuitFileError(path, "").message;
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

// The three numbers a line of the exact layout writes: its 6-character x after four blanks,
// then y and the height in tenths in 10 characters each.
bool ReadsAsWritten(const std::string& line, const Table2<PointCount, 3>& circuit, int k) {
    const std::optional<double> x = NumberFrom(line.substr(4, 6));
    const std::optional<double> y = NumberFrom(line.substr(10, 10));
    const std::optional<double> tenths = NumberFrom(line.substr(20, 10));
    return line.size() == 30 && line.starts_with("    ") && x && y && tenths &&
           circuit(k, 1) == *x && circuit(k, 2) == *y && circuit(k, 3) == *tenths / 10;
}

} // namespace

Expected<ReadBack> ReadBackFile(const std::filesystem::path& path) {
    auto state = std::make_shared<ModGlobal>();
    if (auto problem = LoadCircuit(path, *state)) {
        return *problem;
    }
    const double lapLength = LapLength(*state);
    return ReadBack{std::move(state), lapLength};
}

Expected<ReadBack> ReadBackText(const std::string& text) {
    MemoryFile file;
    const Expected<std::filesystem::path> path = file.hold(text);
    if (!path) {
        return path.error();
    }
    Expected<ReadBack> read = ReadBackFile(*path);
    if (!read) {
        return Error{"the circuit reader refuses the result: " +
                     Problem(read.error().message, *path)};
    }
    std::size_t start = 0;
    for (int k = 1; k <= PointCount; ++k) {
        const std::size_t end = text.find("\r\n", start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!ReadsAsWritten(line, read.value().state->Circuit, k)) {
            return Error{"point " + std::to_string(k) + " does not read back as written"};
        }
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return read;
}

} // namespace korlan
