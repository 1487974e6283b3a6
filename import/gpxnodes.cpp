/*
 * Helpers for the GPX readers. They walk a pugixml tree by element names without namespace
 * prefixes, so prefixed and unprefixed GPX read the same. ParseGpx loads the text and returns
 * either the root <gpx> element or a one-line reason with a line number.
 */
#include "gpxnodes.h"

#include "track.h"

#include <algorithm>
#include <string>

namespace korlan {

std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    // The name is cut after its last colon: "a:b:c" gives "c".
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
        // Attribute names are compared whole, so a prefixed attribute such as "x:lat" does not
        // match "lat".
        if (std::string_view(attribute.name()) == name) {
            return attribute;
        }
    }
    return {};
}

int LineAt(std::string_view text, std::ptrdiff_t offset) {
    // The offset is clamped into the text, so a negative or past-the-end offset still gives a
    // line: offset -1 gives 1.
    const auto end = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + end, '\n'));
}

GpxRoot ParseGpx(pugi::xml_document& document, std::string_view text) {
    // pugixml finds the text's encoding itself.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        return {{},
                "not valid XML (line " + std::to_string(LineAt(text, parsed.offset)) +
                    "): " + parsed.description()};
    }
    const pugi::xml_node gpx = document.document_element();
    // A document with no element has an empty name, so it is reported here as not GPX.
    if (LocalName(gpx) != "gpx") {
        return {{}, "XML but not GPX (the root element is <" + Shortened(gpx.name()) + ">)"};
    }
    return {gpx, {}};
}

} // namespace korlan
