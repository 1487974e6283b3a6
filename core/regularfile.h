#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace korlan {

// An open file descriptor, closed with the object.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int get() const { return descriptor_; }
    [[nodiscard]] bool isOpen() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

// A regular file opened for reading, or why it cannot be: "no such file", "it is a
// directory", "it is a named pipe, not a regular file", or the system's reason.
struct OpenedFile {
    FileDescriptor file;
    std::optional<std::string> problem;
};

// What a file of mode `mode` (from stat) is when it is not a regular file: "it is a directory",
// "it is a named pipe, not a regular file", "it is a device, not a regular file"...; nothing for
// a regular file.
std::optional<std::string> NotRegularReason(mode_t mode);

// Opens `path` for reading when it is a regular file, and never blocks doing so: a named pipe
// (which would wait for a writer), a device, a socket or a directory is refused.
OpenedFile OpenRegularFile(const std::filesystem::path& path);

// The bytes of a regular file read whole, or why they could not be: either problem is the
// system's reason ("no such file", "Input/output error"). Reading stops after `limit` + 1 bytes,
// so that a file longer than `limit` is known as such without being read whole.
struct FileBytes {
    std::string bytes;
    std::optional<std::string> cannotOpen;
    std::optional<std::string> cannotRead;
};

FileBytes ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

} // namespace korlan
