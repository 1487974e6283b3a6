#include "trackformat.h"

#include <algorithm>
#include <cstddef>

namespace korlan {

std::string_view FormatName(TrackFormat format) {
    switch (format) {
    case TrackFormat::GeoJson:
        return "geojson";
    case TrackFormat::Gpx:
        return "gpx";
    case TrackFormat::Csv:
        return "csv";
    }
    return "unknown";
}

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A UTF-16 text starting with "<" after its byte order mark (pugixml converts it).
bool IsUtf16Xml(std::string_view text) {
    return text.size() >= 4 &&
           ((text.starts_with("\xFF\xFE") && text[2] == '<' && text[3] == '\0') ||
            (text.starts_with("\xFE\xFF") && text[2] == '\0' && text[3] == '<'));
}

// The first line that is not blank or a comment.
std::string_view HeaderLine(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != '#') {
            return line;
        }
        start = end + 1;
    }
    return {};
}

// A CSV header: printable text holding a delimiter, on the first line that is not blank or a
// comment.
bool LooksLikeCsvHeader(std::string_view text) {
    const std::string_view line = HeaderLine(text);
    const bool printable = std::none_of(line.begin(), line.end(), [](char c) {
        const auto code = static_cast<unsigned char>(c);
        return (code < 0x20 && c != '\t') || code == 0x7f;
    });
    return !line.empty() && printable && line.find_first_of(",;\t") != std::string_view::npos;
}

// A header with a column named by a word (a field that starts with a letter or a quote), which
// no line of numbers has.
bool NamesAColumn(std::string_view text) {
    const std::string_view line = HeaderLine(text);
    bool fieldStart = true;
    for (const char c : line) {
        if (c == ',' || c == ';' || c == '\t') {
            fieldStart = true;
        } else if (c != ' ' && fieldStart) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (letter || c == '"') {
                return true;
            }
            fieldStart = false;
        }
    }
    return false;
}

} // namespace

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

std::optional<TrackFormat> SurelyTrack(std::string_view text) {
    const std::optional<TrackFormat> format = DetectTrackFormat(text);
    if (format == TrackFormat::Csv && !NamesAColumn(text)) {
        return std::nullopt;
    }
    return format;
}

} // namespace korlan
