#pragma once

#include "expected.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// Looks at the written temporary file before it takes the target's place; an Error stops it.
using WrittenCheck = std::function<std::optional<Error>(const std::filesystem::path& written)>;

// Why an atomic write did not happen, for callers that word the problem their own way.
struct AtomicWriteProblem {
    enum class Kind {
        NoFileName, // the path names a folder, not a file
        Folder,     // the path is an existing folder
        Exists,     // the path exists and `replace` was not given
        Failed,     // the system refused: `reason` gives its words
        Refused,    // the check refused the written file
    };
    Kind kind = Kind::Failed;
    std::string reason; // the system's words for Failed
    Error error;        // the whole problem in one line, naming the path
};

// Writes `bytes` to `path` so that the path holds either its old content or all of the new one:
// the bytes go to a new file in the same folder, are flushed to disk and checked, and the file
// is then renamed onto `path`. An existing `path` is replaced only when `replace` is true (its
// permissions are kept); without it the rename refuses atomically. On an Error nothing is left
// behind and `path` is untouched.
std::optional<Error> WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                         bool replace, const WrittenCheck& check = {});
// The same, with the kind of problem.
std::optional<AtomicWriteProblem> WriteFileAtomicallyOr(const std::filesystem::path& path,
                                                        std::string_view bytes, bool replace,
                                                        const WrittenCheck& check = {});

} // namespace korlan
