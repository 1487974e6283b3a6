#include "atomicfile.h"

#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace korlan {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

std::string SystemMessage(int cause) {
    return std::strerror(cause);
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;

    [[nodiscard]] int get() const { return fd_; }
    // Closes now, where a failure still matters (a full disk may show only here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The temporary file: removed unless it was renamed onto the target.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

using Kind = AtomicWriteProblem::Kind;

AtomicWriteProblem Problem(Kind kind, std::string message, std::string reason = {}) {
    return {kind, std::move(reason), Error{std::move(message)}};
}

AtomicWriteProblem CannotWrite(const std::filesystem::path& path, int cause) {
    return Problem(Kind::Failed, "cannot write " + Quoted(path) + ": " + SystemMessage(cause),
                   SystemMessage(cause));
}

std::optional<AtomicWriteProblem> WriteAll(int fd, std::string_view bytes,
                                           const std::filesystem::path& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::string_view rest = bytes.substr(written);
        const ssize_t count = ::write(fd, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return CannotWrite(path, errno);
        }
        written += static_cast<std::size_t>(count);
    }
    return std::nullopt;
}

// Renames without replacing an existing target, atomically where the file system allows it.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
    // No RENAME_NOREPLACE here: a hard link fails just as atomically on an existing target.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    return -1;
}

void SyncFolder(const std::filesystem::path& folder) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) is the way to a folder's fsync
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file a path ends at: symbolic links followed (a relative link from the folder it lies in),
// so that writing replaces the file they lead to and leaves the links as they are. Gives up
// after as many links as the system follows.
std::filesystem::path FinalTarget(std::filesystem::path path) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code code;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, code))) {
            return path;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(path, code);
        if (code) {
            return path;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

// The temporary file's name: the target's name marked, or a short name when that would pass the
// longest name the folder allows.
std::string TemporaryName(const std::string& target, unsigned number,
                          const std::filesystem::path& folder) {
    std::string marked = "." + target + "." + std::to_string(number) + ".tmp";
    const long told = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const auto longest = static_cast<std::size_t>(told > 0 ? told : NAME_MAX);
    if (marked.size() > longest) {
        return ".korlan." + std::to_string(number) + ".tmp";
    }
    return marked;
}

} // namespace

std::optional<Error> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                         bool replace, const WrittenCheck& check) {
    if (std::optional<AtomicWriteProblem> problem =
            WriteFileAtomicallyOr(path, bytes, replace, check)) {
        return std::move(problem->error);
    }
    return std::nullopt;
}

std::optional<AtomicWriteProblem> WriteFileAtomicallyOr(const std::filesystem::path& path,
                                                        std::string_view bytes, bool replace,
                                                        const WrittenCheck& check) {
    if (path.filename().empty()) {
        return Problem(Kind::NoFileName, "cannot write " + Quoted(path) + ": it names no file");
    }
    const std::filesystem::path target = FinalTarget(path);
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        return Problem(Kind::Folder, "cannot write " + Quoted(path) + ": it is a directory");
    }
    // Renaming onto a device, a pipe or a socket would put a plain file in its place.
    if (const auto reason = exists ? NotRegularReason(existing.st_mode) : std::nullopt) {
        return Problem(Kind::Failed, "cannot write " + Quoted(path) + ": " + *reason, *reason);
    }
    struct stat link {};
    if ((exists || ::lstat(path.c_str(), &link) == 0) && !replace) {
        return Problem(Kind::Exists, Quoted(path) + " already exists");
    }

    std::random_device seed;
    std::optional<TemporaryFile> temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::filesystem::path candidate =
            folder / TemporaryName(target.filename().string(), seed(), folder);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): O_EXCL needs open(2)
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary.emplace(candidate);
        } else if (errno != EEXIST) {
            const int cause = errno;
            return Problem(Kind::Failed,
                           "cannot create a file in " + Quoted(folder) + ": " +
                               SystemMessage(cause),
                           SystemMessage(cause));
        }
    }
    if (!temporary) {
        return Problem(Kind::Failed, "cannot create a temporary file in " + Quoted(folder),
                       SystemMessage(EEXIST));
    }
    Descriptor file(fd);
    if (auto problem = WriteAll(file.get(), bytes, path)) {
        return problem;
    }
    if (exists) {
        ::fchmod(file.get(), existing.st_mode & 07777);
    }
    if (::fsync(file.get()) != 0 || !file.close()) {
        return CannotWrite(path, errno);
    }
    if (check) {
        if (std::optional<Error> problem = check(temporary->path())) {
            return AtomicWriteProblem{Kind::Refused, {}, std::move(*problem)};
        }
    }
    const int renamed = replace ? std::rename(temporary->path().c_str(), target.c_str())
                                : RenameNoReplace(temporary->path(), target);
    if (renamed != 0) {
        if (errno == EEXIST) {
            return Problem(Kind::Exists, Quoted(path) + " already exists");
        }
        return CannotWrite(path, errno);
    }
    temporary->keep();
    SyncFolder(folder);
    return std::nullopt;
}

} // namespace korlan
