/*
 * Reads a GPX text into a Track of geographic points. The document is parsed, then the point
 * elements of the single track that has points are gathered, or those of the single route when no
 * track has any. Each element becomes a TrackPoint with an optional height. The first unreadable
 * coordinate, non-numeric elevation or position problem ends the import with an Error naming the
 * point's line.
 */
#include "gpxtrack.h"

#include "gpxnodes.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace korlan {

namespace {

// The points of the track or route elements `groups`: every `point` element under them, inside
// `segment` elements when a segment name is given.
std::vector<pugi::xml_node> PointsOf(const pugi::xml_node& group, std::string_view segment,
                                     std::string_view point) {
    // Routes have no segment level, so an empty segment name takes the points straight under the
    // group.
    if (segment.empty()) {
        return Children(group, point);
    }
    std::vector<pugi::xml_node> points;
    // Segments are joined in document order, so a track split into several segments reads as one
    // run of points.
    for (const pugi::xml_node& part : Children(group, segment)) {
        const std::vector<pugi::xml_node> more = Children(part, point);
        points.insert(points.end(), more.begin(), more.end());
    }
    return points;
}

// The point elements of the one group (track or route) that has any; an Error when several do.
Expected<std::vector<pugi::xml_node>> PointsOfOneGroup(const pugi::xml_node& gpx,
                                                       std::string_view group,
                                                       std::string_view segment,
                                                       std::string_view point, const char* what) {
    std::vector<pugi::xml_node> found;
    int groups = 0;
    // Groups without points are skipped and not counted; found keeps the points of the last group
    // that had any, and stays empty when none did.
    for (const pugi::xml_node& element : Children(gpx, group)) {
        std::vector<pugi::xml_node> points = PointsOf(element, segment, point);
        if (!points.empty()) {
            ++groups;
            found = std::move(points);
        }
    }
    if (groups > 1) {
        return Error{"the GPX holds " + std::to_string(groups) + " " + what +
                     "s with points; keep only the one lap to import"};
    }
    return found;
}

} // namespace

Expected<Track> ReadGpxTrack(std::string_view text) {
    pugi::xml_document document;
    // The nodes used below are handles into this document, so it must live until the last point is
    // read.
    const GpxRoot root = ParseGpx(document, text);
    if (!root.problem.empty()) {
        return Error{root.problem};
    }
    const pugi::xml_node gpx = root.gpx;
    Expected<std::vector<pugi::xml_node>> points =
        PointsOfOneGroup(gpx, "trk", "trkseg", "trkpt", "track");
    // Routes are tried only when the track search succeeded and found nothing; several tracks with
    // points are refused without looking at routes.
    if (points && points.value().empty()) {
        points = PointsOfOneGroup(gpx, "rte", "", "rtept", "route");
    }
    if (!points) {
        return points.error();
    }
    if (points.value().empty()) {
        return Error{"the GPX holds no track points (trk/trkseg/trkpt) and no route points "
                     "(rte/rtept)"};
    }
    Track track{TrackFormat::Gpx, true, {}, {}};
    track.points.reserve(points.value().size());
    for (const pugi::xml_node& node : points.value()) {
        // Where the point is, worked out only for a message: counting lines costs a pass.
        const auto where = [&text, &node] {
            return "line " + std::to_string(LineAt(text, node.offset_debug())) + ": <" +
                   std::string(LocalName(node)) + ">";
        };
        const std::optional<double> latitude = NumberFrom(AttributeOf(node, "lat").value());
        const std::optional<double> longitude = NumberFrom(AttributeOf(node, "lon").value());
        if (!latitude || !longitude) {
            return Error{where() + " needs lat and lon attributes in degrees"};
        }
        // Longitude goes to x and latitude to y, the order ToLocalMetres reads them in.
        TrackPoint point{*longitude, *latitude, std::nullopt};
        if (const pugi::xml_node elevation = FirstChild(node, "ele")) {
            const std::string_view ele = elevation.child_value();
            // An empty or whitespace-only <ele> counts as no height rather than an error.
            if (ele.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                point.height = NumberFrom(ele);
                if (!point.height) {
                    return Error{where() + " has an <ele> that is not a number: \"" +
                                 Shortened(ele) + "\""};
                }
            }
        }
        if (auto problem = PositionProblem(point, true)) {
            return Error{where() + ": " + *problem};
        }
        track.points.push_back(point);
    }
    return track;
}

} // namespace korlan
