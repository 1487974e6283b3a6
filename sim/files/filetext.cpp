/*
 * Turns the raw results of reading a regular file and of writing one atomically into one-line
 * Errors that begin with the caller's `source` label. ReadFileText refuses a folder first, then
 * reads through ReadRegularFile with a byte cap derived from the MiB limit. WriteFileText maps
 * each AtomicWriteProblem kind to its own wording.
 */
#include "filetext.h"

#include "atomicfile.h"
#include "regularfile.h"

#include <filesystem>
#include <system_error>

namespace korlan {

Expected<std::string> ReadFileText(const std::string& path, const std::string& source,
                                   std::uintmax_t maxMiB, std::string_view kind) {
    const std::string name(kind);
    std::error_code code;
    // is_directory with an error_code only sets `code` on failure and returns false, so a missing
    // or unreachable path falls through to the open, which reports its reason.
    if (std::filesystem::is_directory(path, code)) {
        return Error{source + ": is a folder, not a " + name};
    }
    // Only a regular file, read through the descriptor checked to be one: a named pipe would
    // wait for a writer forever, and a read error is a message, never an exception.
    const std::size_t maxBytes = static_cast<std::size_t>(maxMiB) << 20U;
    FileBytes read = ReadRegularFile(path, maxBytes);
    if (read.cannotOpen) {
        return Error{source + ": cannot open: " + *read.cannotOpen};
    }
    if (read.cannotRead) {
        return Error{source + ": cannot read: " + *read.cannotRead};
    }
    // The cap is maxMiB shifted left by 20 bits: 16 MiB gives 16 777 216 bytes, and any longer
    // text is refused rather than returned.
    if (read.bytes.size() > maxBytes) {
        return Error{source + ": too large for a " + name + " (over " + std::to_string(maxMiB) +
                     " MiB)"};
    }
    return std::move(read.bytes);
}

std::optional<Error> WriteFileText(const std::string& path, const std::string& source,
                                   const std::string& text, bool overwrite, std::string_view kind) {
    const std::optional<AtomicWriteProblem> problem = WriteFileAtomicallyOr(path, text, overwrite);
    if (!problem) {
        return std::nullopt;
    }
    switch (problem->kind) {
    case AtomicWriteProblem::Kind::Exists:
        return Error{source + ": already exists"};
    // A path that names no file gets the same folder wording as a real folder.
    case AtomicWriteProblem::Kind::Folder:
    case AtomicWriteProblem::Kind::NoFileName:
        return Error{source + ": is a folder, not a " + std::string(kind)};
    case AtomicWriteProblem::Kind::Failed:
        return Error{source + ": cannot write: " + problem->reason};
    // Refused carries its own Error; it leaves the switch so that Error's message is passed on
    // after the source label.
    case AtomicWriteProblem::Kind::Refused:
        break;
    }
    return Error{source + ": " + problem->error.message};
}

} // namespace korlan
