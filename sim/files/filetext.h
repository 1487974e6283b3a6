#pragma once

#include "expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// The whole text of a small file the user names: a regular file only (a named pipe would wait
// for a writer forever), refused when larger than `maxMiB` MiB (a video, a disk image). The
// Error starts with `source` and calls the file `a <kind>` ("a car file").
Expected<std::string> ReadFileText(const std::string& path, const std::string& source,
                                   std::uintmax_t maxMiB, std::string_view kind);

// Writes `text` to the file atomically (core/atomicfile); an existing file is replaced only when
// `overwrite` is set. A problem is one line starting with `source` that calls the file `a <kind>`.
std::optional<Error> WriteFileText(const std::string& path, const std::string& source,
                                   const std::string& text, bool overwrite, std::string_view kind);

} // namespace korlan
