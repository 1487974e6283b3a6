/*
 * Reads a file's bytes within a size limit and turns them into a Track: the format is detected
 * from the content and the text handed to the GeoJSON, GPX or CSV reader. ReadTrackFile chains the
 * read and the parse and puts the path in front of any Error through TrackFileError.
 */
#include "trackfile.h"

#include "csvtrack.h"
#include "geojsontrack.h"
#include "gpxtrack.h"

#include "regularfile.h"
#include "textencoding.h"
#include "trackformat.h"

#include <algorithm>
#include <string>
#include <utility>

namespace korlan {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

Expected<std::string> ReadFileText(const std::filesystem::path& path) {
    // The limit is passed to the reader and checked again on what it returns; LargestTrackFile >>
    // 20 shows it in MiB, 256.
    FileBytes read = ReadRegularFile(path, LargestTrackFile);
    if (read.cannotOpen) {
        return Error{"cannot be opened: " + *read.cannotOpen};
    }
    if (read.cannotRead) {
        return Error{"cannot be read: " + *read.cannotRead};
    }
    if (read.bytes.size() > LargestTrackFile) {
        return Error{"is larger than " + std::to_string(LargestTrackFile >> 20U) +
                     " MiB; a track of one lap is far smaller"};
    }
    // The bytes are returned as read; a byte order mark is removed only later, for GeoJSON.
    return std::move(read.bytes);
}


Expected<Track> ReadTrack(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Error{"is empty"};
    }
    const std::optional<TrackFormat> format = DetectTrackFormat(text);
    if (!format) {
        // With no format found, text whose first EncodingProbeBytes look like a wide encoding gets
        // a message naming that encoding.
        if (const auto encoding = WideTextEncoding(text.substr(0, EncodingProbeBytes))) {
            return Error{"is written in " + *encoding +
                         "; GeoJSON and CSV tracks are read in UTF-8"};
        }
        return Error{"unknown format: not GeoJSON, GPX, or CSV with a header line naming its "
                     "columns"};
    }
    switch (*format) {
    case TrackFormat::GeoJson:
        // Only the GeoJSON reader gets the text without a leading byte order mark; GPX and CSV get
        // it as read.
        return ReadGeoJsonTrack(text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size())
                                                                : text);
    case TrackFormat::Gpx:
        return ReadGpxTrack(text);
    case TrackFormat::Csv:
        return ReadCsvTrack(text);
    }
    // Reached only for a format value outside the three cases.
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
