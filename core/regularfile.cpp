/*
 * Opens and reads regular files and refuses anything else, such as directories, pipes, devices and
 * sockets, with a short reason text instead of an error code. OpenRegularFile checks the path with
 * stat before opening it and checks the opened descriptor again with fstat. ReadRegularFile builds
 * on it and reads at most limit + 1 bytes. FileDescriptor owns the descriptor and closes it when
 * it is destroyed or assigned over.
 */
#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

namespace korlan {

namespace {

std::string SystemReason(int error) {
    // A missing file gets a fixed wording, and every other error gets the system's message.
    if (error == ENOENT) {
        return "no such file";
    }
    return std::generic_category().message(error);
}

} // namespace

std::optional<std::string> NotRegularReason(mode_t mode) {
    if (S_ISREG(mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(mode)) {
        return "it is a directory";
    }
    if (S_ISFIFO(mode)) {
        return "it is a named pipe, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return "not a regular file";
}

namespace {

// The descriptor is the default one, -1, so nothing is open and nothing is closed later.
OpenedFile Refused(std::string problem) {
    return {FileDescriptor(), std::move(problem)};
}

} // namespace

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// The source is left at -1 so that its destructor does not close the descriptor this object now
// owns.
FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // A self-move would otherwise close the descriptor and then keep its closed number.
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

OpenedFile OpenRegularFile(const std::filesystem::path& path) {
    // A look at the path first, so that a device is never opened (opening one can act on it).
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) {
        return Refused(SystemReason(errno));
    }
    if (auto problem = NotRegularReason(seen.st_mode)) {
        return Refused(std::move(*problem));
    }
    // The path may have changed since: opening without blocking, then looking at what was
    // opened, keeps a named pipe put there meanwhile from holding the program up.
    FileDescriptor file(::open( // NOLINT(cppcoreguidelines-pro-type-vararg): POSIX
        path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        return Refused(SystemReason(errno));
    }
    // The file opened may not be the one checked by stat, so its type is checked again.
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        return Refused(SystemReason(errno));
    }
    if (auto problem = NotRegularReason(opened.st_mode)) {
        return Refused(std::move(*problem));
    }
    // Reading may block again, as reading a regular file does.
    const int flags = ::fcntl(file.get(), F_GETFL); // NOLINT(cppcoreguidelines-pro-type-vararg)
    // Both fcntl calls must succeed. Otherwise a read could fail with EAGAIN instead of waiting.
    if (flags < 0 || ::fcntl(file.get(), F_SETFL,   // NOLINT(cppcoreguidelines-pro-type-vararg)
                             flags & ~O_NONBLOCK) != 0) {
        return Refused(SystemReason(errno));
    }
    return {std::move(file), std::nullopt};
}

FileBytes ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    FileBytes read;
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.problem) {
        read.cannotOpen = opened.problem;
        return read;
    }
    // The buffer is reserved only when the size is known and within the limit. An oversized or
    // unknown size grows the buffer as bytes arrive.
    struct stat seen {};
    if (::fstat(opened.file.get(), &seen) == 0 && seen.st_size > 0 &&
        static_cast<std::uintmax_t>(seen.st_size) <= limit) {
        read.bytes.reserve(static_cast<std::size_t>(seen.st_size));
    }
    std::vector<char> chunk(std::size_t{1} << 16U);
    // The loop stops once bytes.size() exceeds limit. For example, with limit 10 each read asks
    // for at most 11 - size bytes, so at most 11 bytes are read.
    while (read.bytes.size() <= limit) {
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - read.bytes.size());
        const ssize_t count = ::read(opened.file.get(), chunk.data(), wanted);
        // A read cut short by a signal is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            read.cannotRead = std::generic_category().message(errno);
            return read;
        }
        // End of file.
        if (count == 0) {
            break;
        }
        read.bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return read;
}

} // namespace korlan
