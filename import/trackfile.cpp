#include "trackfile.h"

#include "csvtrack.h"
#include "geojsontrack.h"
#include "gpxtrack.h"

#include "regularfile.h"
#include "textencoding.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace korlan {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A UTF-16 text starting with "<" after its byte order mark (pugixml converts it).
bool IsUtf16Xml(std::string_view text) {
    return text.size() >= 4 &&
           ((text.starts_with("\xFF\xFE") && text[2] == '<' && text[3] == '\0') ||
            (text.starts_with("\xFE\xFF") && text[2] == '\0' && text[3] == '<'));
}

// A CSV header: printable text holding a delimiter, on the first line that is not blank or a
// comment.
bool LooksLikeCsvHeader(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != '#') {
            const bool printable = std::none_of(line.begin(), line.end(), [](char c) {
                const auto code = static_cast<unsigned char>(c);
                return (code < 0x20 && c != '\t') || code == 0x7f;
            });
            return printable && line.find_first_of(",;\t") != std::string_view::npos;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

Expected<std::string> ReadFileText(const std::filesystem::path& path) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.problem) {
        return Error{"cannot be opened: " + *opened.problem};
    }
    std::string text;
    struct stat seen {};
    if (::fstat(opened.file.get(), &seen) == 0 && seen.st_size > 0 &&
        static_cast<std::uintmax_t>(seen.st_size) <= LargestTrackFile) {
        text.reserve(static_cast<std::size_t>(seen.st_size));
    }
    std::vector<char> chunk(std::size_t{1} << 20U);
    for (;;) {
        const ssize_t count = ::read(opened.file.get(), chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Error{"cannot be read: " + std::generic_category().message(errno)};
        }
        if (count == 0) {
            return text;
        }
        text.append(chunk.data(), static_cast<std::size_t>(count));
        if (text.size() > LargestTrackFile) {
            return Error{"is larger than " + std::to_string(LargestTrackFile >> 20U) +
                         " MiB; a track of one lap is far smaller"};
        }
    }
}

std::optional<TrackFormat> DetectTrackFormat(std::string_view text) {
    if (IsUtf16Xml(text)) {
        return TrackFormat::Gpx;
    }
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    if (text[first] == '{' || text[first] == '[') {
        return TrackFormat::GeoJson;
    }
    if (text[first] == '<') {
        return TrackFormat::Gpx;
    }
    if (LooksLikeCsvHeader(text)) {
        return TrackFormat::Csv;
    }
    return std::nullopt;
}

Expected<Track> ReadTrack(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Error{"is empty"};
    }
    const std::optional<TrackFormat> format = DetectTrackFormat(text);
    if (!format) {
        if (const auto encoding = WideTextEncoding(text.substr(0, EncodingProbeBytes))) {
            return Error{"is written in " + *encoding +
                         "; GeoJSON and CSV tracks are read in UTF-8"};
        }
        return Error{"unknown format: not GeoJSON, GPX, or CSV with a header line naming its "
                     "columns"};
    }
    switch (*format) {
    case TrackFormat::GeoJson:
        return ReadGeoJsonTrack(text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size())
                                                                : text);
    case TrackFormat::Gpx:
        return ReadGpxTrack(text);
    case TrackFormat::Csv:
        return ReadCsvTrack(text);
    }
    return Error{"unknown format"};
}

Expected<Track> ReadTrackFile(const std::filesystem::path& path) {
    const Expected<std::string> text = ReadFileText(path);
    if (!text) {
        return TrackFileError(path, text.error().message);
    }
    Expected<Track> track = ReadTrack(*text);
    if (!track) {
        return TrackFileError(path, track.error().message);
    }
    return track;
}

Error TrackFileError(const std::filesystem::path& path, const std::string& problem) {
    return Error{"track file \"" + path.string() + "\": " + problem};
}

} // namespace korlan
