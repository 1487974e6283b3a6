#include "csvtrack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace korlan {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Splits text into lines ending at LF, CR LF or a lone CR.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool next(std::string_view& line) {
        if (position_ >= text_.size()) {
            return false;
        }
        const std::size_t end = std::min(text_.find_first_of("\r\n", position_), text_.size());
        line = text_.substr(position_, end - position_);
        position_ = end;
        if (position_ < text_.size() && text_[position_] == '\r') {
            ++position_;
        }
        if (position_ < text_.size() && text_[position_] == '\n') {
            ++position_;
        }
        ++number_;
        return true;
    }
    [[nodiscard]] int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    int number_ = 0;
};

bool IsSkipped(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

// The fields of one line; a quoted field may hold the delimiter and "" for a quote.
std::vector<std::string> Fields(std::string_view line, char delimiter) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

char DelimiterOf(std::string_view header) {
    for (const char candidate : {';', ',', '\t'}) {
        if (header.find(candidate) != std::string_view::npos) {
            return candidate;
        }
    }
    return ',';
}

// A header field as a column name: without blanks around it, in lower case.
std::string ColumnName(std::string_view field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    std::string name;
    for (const char c : field) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// Where each coordinate sits in a row; -1 for an absent height.
struct Columns {
    bool geographic = false;
    int x = -1; // longitude or x
    int y = -1; // latitude or y
    int height = -1;
    std::array<const char*, 3> names{}; // as the messages call them: x, y, height
};

int ColumnOf(const std::vector<std::string>& names, std::initializer_list<std::string_view> any) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(any.begin(), any.end(), names[i]) != any.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string NamesText(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
        text += (i > 0 ? ", " : "") + Shortened(names[i], 20);
    }
    return names.size() > 8 ? text + ", ..." : text;
}

Expected<Columns> ColumnsOf(const std::vector<std::string>& fields) {
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const std::string& field : fields) {
        names.push_back(ColumnName(field));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && std::count(names.begin(), names.end(), names[i]) > 1) {
            return Error{"the CSV header names the column " + Shortened(names[i], 20) + " twice"};
        }
    }
    Columns columns;
    columns.y = ColumnOf(names, {"lat", "latitude"});
    columns.x = ColumnOf(names, {"lon", "lng", "long", "longitude"});
    if (columns.x >= 0 && columns.y >= 0) {
        columns.geographic = true;
        columns.height = ColumnOf(names, {"ele", "elevation", "altitude", "alt", "height"});
        columns.names = {"lon", "lat", "ele"};
        return columns;
    }
    columns.x = ColumnOf(names, {"x"});
    columns.y = ColumnOf(names, {"y"});
    if (columns.x >= 0 && columns.y >= 0) {
        columns.height = ColumnOf(names, {"z", "height", "ele", "elevation"});
        columns.names = {"x", "y", "z"};
        return columns;
    }
    return Error{"the CSV header names no x,y or lat,lon columns (it names: " + NamesText(names) +
                 ")"};
}

std::string NumberText(std::string field, char delimiter) {
    if (delimiter != ',') {
        std::replace(field.begin(), field.end(), ',', '.');
    }
    return field;
}

} // namespace

Expected<Track> ReadCsvTrack(std::string_view text) {
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    Lines lines(text);
    std::string_view line;
    while (lines.next(line) && IsSkipped(line)) {
    }
    if (IsSkipped(line)) {
        return Error{"the CSV has no header line naming its columns"};
    }
    const char delimiter = DelimiterOf(line);
    const Expected<Columns> found = ColumnsOf(Fields(line, delimiter));
    if (!found) {
        return found.error();
    }
    const Columns& columns = *found;
    Track track{TrackFormat::Csv, columns.geographic, {}, {}};
    while (lines.next(line)) {
        if (IsSkipped(line)) {
            continue;
        }
        const std::vector<std::string> fields = Fields(line, delimiter);
        const std::string where = "line " + std::to_string(lines.number());
        std::array<std::optional<double>, 3> values{};
        const std::array<int, 3> at{columns.x, columns.y, columns.height};
        for (std::size_t c = 0; c < 3; ++c) {
            const auto index = static_cast<std::size_t>(at.at(c));
            const bool present = at.at(c) >= 0 && index < fields.size() &&
                                 fields[index].find_first_not_of(" \t") != std::string::npos;
            if (!present) {
                if (c < 2) {
                    return Error{where + " has no value for " + columns.names.at(c)};
                }
                continue;
            }
            values.at(c) = NumberFrom(NumberText(fields[index], delimiter));
            if (!values.at(c)) {
                return Error{where + ": " + columns.names.at(c) + " \"" +
                             Shortened(fields[index], 20) + "\" is not a number"};
            }
        }
        const TrackPoint point{*values[0], *values[1], values[2]};
        if (auto problem = PositionProblem(point, columns.geographic)) {
            return Error{where + ": " + *problem};
        }
        track.points.push_back(point);
    }
    return track;
}

} // namespace korlan
