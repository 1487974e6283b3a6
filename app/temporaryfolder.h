#pragma once

#include <optional>
#include <string>

namespace korlan {

// Keeps the program's temporary files in a temporary folder. A TMPDIR that names no folder the
// program can write in would make Qt put its temporary and runtime folders at the root of the
// file system, so it is dropped and the system's temporary folder (/tmp) used instead. The one
// line to print and exit on when neither is usable; nothing when all is well.
std::optional<std::string> KeepTemporaryFolderUsable();

} // namespace korlan
