/*
 * Reads a logged run from GPX text. ParseGpx checks the XML and its <gpx> root. Then each trkpt of
 * every trk and trkseg, in document order, becomes one sample: lat, lon and <time> are required,
 * <ele> and a speed are optional. The speed is taken from a direct <speed> child, or else searched
 * through the point's <extensions>. SampleProblem checks each sample against the one before it,
 * and the first failure returns an Error naming the point and its line.
 */
#include "gpxlog.h"

#include "gpxnodes.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace korlan {

namespace {

// Extensions nest a few levels deep; a speed further down belongs to something else.
constexpr int DeepestExtension = 8;

// The first element named `name` below `node`, breadth first, at most `DeepestExtension`
// levels down.
pugi::xml_node Descendant(const pugi::xml_node& node, std::string_view name) {
    // The search goes breadth first, so the shallowest speed wins over a deeper one. An empty node
    // has no children, so the loop ends at once and the search gives an empty node.
    std::vector<pugi::xml_node> level{node};
    for (int depth = 0; depth < DeepestExtension && !level.empty(); ++depth) {
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node& parent : level) {
            for (const pugi::xml_node& child : parent.children()) {
                if (child.type() != pugi::node_element) {
                    continue;
                }
                if (LocalName(child) == name) {
                    return child;
                }
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    return {};
}

// The number an element holds: nothing when it is absent or blank, an Error when it is no number.
Expected<std::optional<double>> NumberIn(const pugi::xml_node& element, const char* what) {
    // There are three outcomes: an empty optional for an absent or blank element, a number, or an
    // Error. The Error's message begins with "has a" so that the caller can put the point's place
    // before it.
    if (!element) {
        return std::optional<double>{};
    }
    const std::string_view text = element.child_value();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return std::optional<double>{};
    }
    const std::optional<double> value = NumberFrom(text);
    if (!value) {
        return Error{std::string("has a <") + what + "> that is not a number: \"" +
                     Shortened(text) + "\""};
    }
    return value;
}

} // namespace

Expected<RunLog> ReadGpxLog(std::string_view text) {
    pugi::xml_document document;
    const GpxRoot root = ParseGpx(document, text);
    if (!root.problem.empty()) {
        return Error{root.problem};
    }
    RunLog log{TrackFormat::Gpx, true, false, {}};
    // A view into `document`'s text, which outlives the loop. It is passed with the current stamp
    // to SampleProblem.
    std::string_view previousStamp;
    for (const pugi::xml_node& track : Children(root.gpx, "trk")) {
        for (const pugi::xml_node& segment : Children(track, "trkseg")) {
            for (const pugi::xml_node& node : Children(segment, "trkpt")) {
                // Built only on failure, because LineAt counts newlines from the start of the text
                // on each call.
                const auto where = [&] {
                    return "point " + std::to_string(log.samples.size() + 1) + " (line " +
                           std::to_string(LineAt(text, node.offset_debug())) + ")";
                };
                // A missing attribute is an empty attribute whose value is an empty text, so it
                // reads as no number and is refused below.
                const std::optional<double> latitude = NumberFrom(AttributeOf(node, "lat").value());
                const std::optional<double> longitude =
                    NumberFrom(AttributeOf(node, "lon").value());
                if (!latitude || !longitude) {
                    return Error{where() + " needs lat and lon attributes in degrees"};
                }
                const std::string_view stamp = FirstChild(node, "time").child_value();
                const std::optional<double> time = IsoTimeSeconds(stamp);
                // This step tells a missing <time> apart from one that holds text which is not a
                // date.
                if (!time) {
                    return Error{where() +
                                 (!FirstChild(node, "time").empty()
                                      ? " has a <time> that is not an ISO 8601 date and time: \"" +
                                            Shortened(stamp) + "\""
                                      : " has no <time>; a logged run needs one on every point")};
                }
                LogSample sample;
                sample.time = *time;
                sample.x = *longitude;
                sample.y = *latitude;
                const Expected<std::optional<double>> height =
                    NumberIn(FirstChild(node, "ele"), "ele");
                pugi::xml_node speedNode = FirstChild(node, "speed");
                if (!speedNode) {
                    speedNode = Descendant(FirstChild(node, "extensions"), "speed");
                }
                const Expected<std::optional<double>> speed = NumberIn(speedNode, "speed");
                if (!height || !speed) {
                    // When both fail, the height's message is the one reported.
                    return Error{where() + " " + (!height ? height : speed).error().message};
                }
                sample.height = *height;
                sample.speed = *speed;
                const LogSample* previous = log.samples.empty() ? nullptr : &log.samples.back();
                if (auto problem = SampleProblem(sample, log, previous, {stamp, previousStamp})) {
                    return Error{where() + ": " + *problem};
                }
                log.samples.push_back(sample);
                previousStamp = stamp;
            }
        }
    }
    // A GPX with no track points is refused, even though each part of it parsed.
    if (log.samples.empty()) {
        return Error{"the GPX holds no track points (trk/trkseg/trkpt)"};
    }
    return log;
}

} // namespace korlan
