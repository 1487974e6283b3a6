#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

// What the GPX readers (tracks and logged runs) share to walk a document.
namespace korlan {

// An element's name without its namespace prefix: "gpx:trkpt" is a "trkpt".
std::string_view LocalName(const pugi::xml_node& node);

// The child elements of `parent` with the local name `name`, in document order.
std::vector<pugi::xml_node> Children(const pugi::xml_node& parent, std::string_view name);

// The first child element named `name`, or an empty node.
pugi::xml_node FirstChild(const pugi::xml_node& parent, std::string_view name);

// The attribute named `name`, or an empty attribute.
pugi::xml_attribute AttributeOf(const pugi::xml_node& node, std::string_view name);

// The line of `text` that holds the byte at `offset`, counted from 1.
int LineAt(std::string_view text, std::ptrdiff_t offset);

// The document element of a GPX text, or the one-line reason it is none.
struct GpxRoot {
    pugi::xml_node gpx;
    std::string problem; // empty when `gpx` is usable
};
GpxRoot ParseGpx(pugi::xml_document& document, std::string_view text);

} // namespace korlan
