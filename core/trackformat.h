#pragma once

#include <optional>
#include <string_view>

namespace korlan {

enum class TrackFormat { GeoJson, Gpx, Csv };

// "geojson", "gpx" or "csv".
std::string_view FormatName(TrackFormat format);

// The format a track's text is written in, judged by its content alone: JSON is GeoJSON, XML is
// GPX, and text whose first line names columns between commas, semicolons or tabs is CSV.
std::optional<TrackFormat> DetectTrackFormat(std::string_view text);

// The track format of text that is surely a track and no circuit file, whose lines are numbers:
// as DetectTrackFormat, a CSV header naming at least one column with a word.
std::optional<TrackFormat> SurelyTrack(std::string_view text);

} // namespace korlan
