#pragma once

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

namespace korlan::toolkit {

// Writes a file the user named all at once or not at all: `write` fills the content in memory,
// which then replaces the file only when everything has been written (a symbolic link is written
// through; a device, a pipe or a folder is refused). On failure the old file
// (if any) is untouched, no partial file is left, and the message names the file and the cause
// in one sentence. `write` returns false (and may set `problem`) when it could not produce the
// content.
using ContentWriter = std::function<bool(QIODevice& device, QString& problem)>;
std::optional<QString> SaveFileAtomically(const QString& path, const ContentWriter& write);

} // namespace korlan::toolkit
