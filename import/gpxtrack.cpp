#include "gpxtrack.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace korlan {

namespace {

// An element's name without its namespace prefix: "gpx:trkpt" is a "trkpt".
std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::vector<pugi::xml_node> Children(const pugi::xml_node& parent, std::string_view name) {
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == name) {
            children.push_back(child);
        }
    }
    return children;
}

pugi::xml_node FirstChild(const pugi::xml_node& parent, std::string_view name) {
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == name) {
            return child;
        }
    }
    return {};
}

pugi::xml_attribute AttributeOf(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (std::string_view(attribute.name()) == name) {
            return attribute;
        }
    }
    return {};
}

int LineAt(std::string_view text, std::ptrdiff_t offset) {
    const auto end = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

// The points of the track or route elements `groups`: every `point` element under them, inside
// `segment` elements when a segment name is given.
std::vector<pugi::xml_node> PointsOf(const pugi::xml_node& group, std::string_view segment,
                                     std::string_view point) {
    if (segment.empty()) {
        return Children(group, point);
    }
    std::vector<pugi::xml_node> points;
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
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        return Error{"not valid XML (line " + std::to_string(LineAt(text, parsed.offset)) +
                     "): " + parsed.description()};
    }
    const pugi::xml_node gpx = document.document_element();
    if (LocalName(gpx) != "gpx") {
        return Error{"XML but not GPX (the root element is <" + Shortened(gpx.name()) + ">)"};
    }
    Expected<std::vector<pugi::xml_node>> points =
        PointsOfOneGroup(gpx, "trk", "trkseg", "trkpt", "track");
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
        TrackPoint point{*longitude, *latitude, std::nullopt};
        if (const pugi::xml_node elevation = FirstChild(node, "ele")) {
            const std::string_view ele = elevation.child_value();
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
