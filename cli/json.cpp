/*
 * Formats values as JSON text and writes objects and arrays a piece at a time to a stream.
 * JsonObject and JsonArray write their opening bracket when constructed and their closing one when
 * destroyed, so nesting follows scope. An inner writer must be destroyed before its parent writes
 * its next key or item.
 */
#include "json.h"

#include "numbertext.h"
#include "utf8.h"

#include <cmath>

namespace korlan::cli {

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null"; // JSON has no NaN or infinity
    }
    return ShortestText(value);
}

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    while (!text.empty()) {
        const char c = text.front();
        // This is the byte count of the sequence that starts here, or 0 for a byte that starts
        // none; a multibyte character is copied whole below.
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            // A byte outside any UTF-8 sequence (a file name need not be UTF-8): U+FFFD marks
            // it. Writing it as the character U+00XX would name another, plausible file.
            quoted += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr std::string_view Hex = "0123456789abcdef";
                const auto code = static_cast<unsigned char>(c);
                quoted += "\\u00";
                quoted += Hex[code >> 4U];
                quoted += Hex[code & 0xfU];
            } else {
                quoted += text.substr(0, length);
            }
        }
        text.remove_prefix(length);
    }
    quoted += '"';
    return quoted;
}

JsonObject::JsonObject(std::ostream& out, Ends ends) : out_(out), ends_(ends) {
    out_ << '{';
}

JsonObject::~JsonObject() {
    out_ << (ends_ == Ends::Line ? "}\n" : "}");
}

std::ostream& JsonObject::key(std::string_view name) {
    if (!first_) {
        out_ << ", ";
    }
    first_ = false;
    out_ << JsonString(name) << ": ";
    return out_;
}

JsonArray::JsonArray(std::ostream& out) : out_(out) {
    out_ << '[';
}

JsonArray::~JsonArray() {
    out_ << ']';
}

std::ostream& JsonArray::item() {
    if (!first_) {
        out_ << ", ";
    }
    first_ = false;
    return out_;
}

} // namespace korlan::cli
