#pragma once

#include "expected.h"
#include "track.h"
#include "trackformat.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace korlan {

// Larger files are refused before they are read: a lap recorded every tenth of a second for
// an hour is a few megabytes.
inline constexpr std::size_t LargestTrackFile = std::size_t{256} * 1024 * 1024;

// The track in `text`, read by the reader its content calls for.
Expected<Track> ReadTrack(std::string_view text);

// The whole of the regular file at `path`, up to LargestTrackFile; an Error says what stopped it
// without naming the file.
Expected<std::string> ReadFileText(const std::filesystem::path& path);

// Reads the track file at `path`; an Error names the file: `track file "<path>": <problem>`.
Expected<Track> ReadTrackFile(const std::filesystem::path& path);

// An Error about the track file `path`.
Error TrackFileError(const std::filesystem::path& path, const std::string& problem);

} // namespace korlan
