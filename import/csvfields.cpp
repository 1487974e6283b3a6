/*
 * Low-level CSV pieces. Lines walks text one line at a time, CsvFields splits a line on one
 * delimiter while honouring double quotes, and the column helpers trim, lowercase and search
 * header names. StartCsv ties them together. It drops a byte order mark and skips blank and
 * comment lines. It then takes the delimiter from the first remaining line and splits that line as
 * the header, leaving Lines on the line after it.
 */
#include "csvfields.h"

#include "track.h"

#include <algorithm>
#include <cctype>

namespace korlan {

bool Lines::next(std::string_view& line) {
    if (position_ >= text_.size()) {
        return false;
    }
    // A line ends at the first CR or LF. One CR and then one LF are consumed, so "a\r\nb" gives
    // two lines, while "a\r\rb" gives an empty line between them.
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

bool IsSkipped(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

std::vector<std::string> CsvFields(std::string_view line, char delimiter) {
    // Starts with one empty field, so an empty line gives one empty field and "a,,b" gives three.
    // A quote switches quoting on or off without ending the field. Inside quotes, "" adds one
    // quote and delimiters are kept as text. An unclosed quote runs to the end of the line.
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
    // The first candidate found anywhere in the header wins, in the order semicolon, comma, tab,
    // so "a;b,c" splits on ';'.
    for (const char candidate : {';', ',', '\t'}) {
        if (header.find(candidate) != std::string_view::npos) {
            return candidate;
        }
    }
    return ',';
}

std::string ColumnName(std::string_view field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // Trims blanks and tabs at both ends, then lowercases byte by byte.
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    std::string name;
    for (const char c : field) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

std::vector<std::string> ColumnNames(const std::vector<std::string>& fields) {
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const std::string& field : fields) {
        names.push_back(ColumnName(field));
    }
    return names;
}

// Returns the index of the first column whose name is any of the candidates, or -1.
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
    // Lists at most 8 names, each shortened to 20, and ends with ", ..." when there are more.
    for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
        text += (i > 0 ? ", " : "") + Shortened(names[i], 20);
    }
    return names.size() > 8 ? text + ", ..." : text;
}

std::string DoubledColumn(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Empty names are skipped, so blank header cells are never reported. The first repeated
        // name in header order is returned, or an empty string when there is none.
        if (!name.empty() && std::count(names.begin(), names.end(), name) > 1) {
            return name;
        }
    }
    return {};
}

std::string DecimalPointText(std::string field, char delimiter) {
    // With a semicolon or tab delimiter, a decimal comma becomes a point, so "3,5" reads as 3.5.
    if (delimiter != ',') {
        std::replace(field.begin(), field.end(), ',', '.');
    }
    return field;
}

bool HasValue(std::string_view field) {
    return field.find_first_not_of(" \t") != std::string_view::npos;
}

Expected<CsvStart> StartCsv(std::string_view text) {
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    CsvStart start{Lines(text), ',', {}};
    std::string_view line;
    // The empty body is intended: next advances until a line that is not skipped, or until the
    // text runs out.
    while (start.lines.next(line) && IsSkipped(line)) {
    }
    // When the text runs out, line keeps the last skipped line, or stays empty if there were no
    // lines. IsSkipped accepts both, so the error is returned.
    if (IsSkipped(line)) {
        return Error{"the CSV has no header line naming its columns"};
    }
    start.delimiter = DelimiterOf(line);
    start.header = CsvFields(line, start.delimiter);
    return start;
}

} // namespace korlan
