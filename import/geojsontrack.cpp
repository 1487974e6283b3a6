/*
 * Reads a track from GeoJSON text with nlohmann::json. After parsing, LineGeometry finds the
 * single LineString or MultiLineString geometry, whether it stands alone, sits in a Feature or is
 * the one line Feature of a FeatureCollection. AddPositions then appends its positions to a
 * geographic Track. For a MultiLineString the parts are appended in order, and the point index
 * where each later part begins goes into partStarts. Each failure becomes an Error with a one-line
 * reason.
 */
#include "geojsontrack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace korlan {

namespace {

using Json = nlohmann::json;

// "line 3, column 14" of a byte offset.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A missing or non-string "type" gives an empty text, which IsLine refuses and LineGeometry
// reports as having no type.
std::string TypeOf(const Json& object) {
    const auto type = object.find("type");
    if (type == object.end() || !type->is_string()) {
        return {};
    }
    return type->get<std::string>();
}

bool IsLine(const std::string& type) {
    return type == "LineString" || type == "MultiLineString";
}

// The geometry of a Feature, or nothing when it has none or it is not an object.
const Json* GeometryOf(const Json& feature) {
    const auto geometry = feature.find("geometry");
    if (geometry == feature.end() || !geometry->is_object()) {
        return nullptr;
    }
    return &*geometry;
}

// Features that are not objects, and features without a line geometry, are skipped. Exactly one
// line must remain: two LineString features give "holds 2 line features".
Expected<const Json*> LineOfCollection(const Json& collection) {
    const auto features = collection.find("features");
    if (features == collection.end() || !features->is_array()) {
        return Error{"the FeatureCollection has no \"features\" array"};
    }
    std::vector<const Json*> lines;
    for (const Json& feature : *features) {
        const Json* geometry = feature.is_object() ? GeometryOf(feature) : nullptr;
        if (geometry != nullptr && IsLine(TypeOf(*geometry))) {
            lines.push_back(geometry);
        }
    }
    if (lines.empty()) {
        return Error{"the FeatureCollection holds no LineString or MultiLineString feature"};
    }
    if (lines.size() > 1) {
        return Error{"the FeatureCollection holds " + std::to_string(lines.size()) +
                     " line features; keep only the one lap to import"};
    }
    return lines.front();
}

// The LineString or MultiLineString geometry the text describes.
Expected<const Json*> LineGeometry(const Json& root) {
    // FeatureCollection and Feature are tried first, then a bare line geometry. Only after those
    // is an empty type reported.
    if (!root.is_object()) {
        return Error{"GeoJSON must be an object with a \"type\""};
    }
    const std::string type = TypeOf(root);
    if (type == "FeatureCollection") {
        return LineOfCollection(root);
    }
    if (type == "Feature") {
        const Json* geometry = GeometryOf(root);
        if (geometry == nullptr) {
            return Error{"the Feature has no geometry"};
        }
        if (!IsLine(TypeOf(*geometry))) {
            return Error{"the Feature's geometry is " + Shortened(TypeOf(*geometry)) +
                         ", not a LineString or MultiLineString"};
        }
        return geometry;
    }
    if (IsLine(type)) {
        return &root;
    }
    if (type.empty()) {
        return Error{"GeoJSON must be an object with a \"type\""};
    }
    return Error{"GeoJSON " + Shortened(type) +
                 " holds no line; a LineString or MultiLineString "
                 "is needed"};
}

// Only JSON numbers count, so a string such as "12.5" is refused.
std::optional<double> NumberOf(const Json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    return value.get<double>();
}

// Positions are numbered from the points already in the track, so in a MultiLineString the
// messages count across parts. Members after the third are ignored. It returns the first reason a
// position fails, or nothing.
std::optional<std::string> AddPositions(const Json& line, Track& track) {
    if (!line.is_array()) {
        return "the coordinates of a line are not an array";
    }
    for (const Json& position : line) {
        const std::string where = "position " + std::to_string(track.points.size() + 1);
        const std::optional<double> longitude =
            position.is_array() && position.size() >= 2 ? NumberOf(position[0]) : std::nullopt;
        const std::optional<double> latitude =
            position.is_array() && position.size() >= 2 ? NumberOf(position[1]) : std::nullopt;
        if (!longitude || !latitude) {
            return where + " is not [longitude, latitude] or [longitude, latitude, elevation]";
        }
        TrackPoint point{*longitude, *latitude, std::nullopt};
        // A third member must be a number, so a null elevation is refused rather than dropped.
        if (position.size() >= 3) {
            point.height = NumberOf(position[2]);
            if (!point.height) {
                return where + " has an elevation that is not a number";
            }
        }
        if (auto problem = PositionProblem(point, true)) {
            return where + ": " + *problem;
        }
        track.points.push_back(point);
    }
    return std::nullopt;
}

} // namespace

Expected<Track> ReadGeoJsonTrack(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The parser counts the byte it stopped at from 1.
        return Error{"not valid JSON (" + PlaceOf(text, error.byte > 0 ? error.byte - 1 : 0) + ")"};
    } catch (const Json::exception&) {
        return Error{"not valid JSON (a number is too large)"}; // the only other parse failure
    }
    const Expected<const Json*> geometry = LineGeometry(root);
    if (!geometry) {
        return geometry.error();
    }
    const Json& line = **geometry;
    const auto coordinates = line.find("coordinates");
    if (coordinates == line.end() || !coordinates->is_array()) {
        return Error{"the " + TypeOf(line) + " has no \"coordinates\" array"};
    }
    Track track{TrackFormat::GeoJson, true, {}, {}};
    // A LineString's coordinates are positions. A MultiLineString's coordinates are lines, and
    // AddPositions refuses any part that is not an array.
    if (TypeOf(line) == "LineString") {
        if (auto problem = AddPositions(*coordinates, track)) {
            return Error{*problem};
        }
        return track;
    }
    for (const Json& part : *coordinates) {
        // The first part records no start, so parts of 3 and 2 points give partStarts {3}. An
        // empty leading part adds no start either.
        if (!track.points.empty()) {
            track.partStarts.push_back(track.points.size());
        }
        if (auto problem = AddPositions(part, track)) {
            return Error{*problem};
        }
    }
    return track;
}

} // namespace korlan
