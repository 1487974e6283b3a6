/*
 * Reads a track of points from CSV text. StartCsv opens the text at its header, and ColumnsOf
 * picks lat and lon columns, or else x and y. Each later line that is not blank or a comment gives
 * one point, with an optional height. A missing or non-numeric x or y, a height that is not a
 * number, or a point that PositionProblem refuses ends the read with an Error naming the line.
 */
#include "csvtrack.h"

#include "csvfields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace korlan {

namespace {

// Where each coordinate sits in a row; -1 for an absent height.
struct Columns {
    // True only for lat/lon columns, and passed to PositionProblem for every point.
    bool geographic = false;
    int x = -1; // longitude or x
    int y = -1; // latitude or y
    int height = -1;
    std::array<const char*, 3> names{}; // as the messages call them: x, y, height
};

// Lat/lon wins when the header names both pairs. A header with lat but no lon falls back to x and
// y, and both indexes are searched again. The height names differ between the two cases.
Expected<Columns> ColumnsOf(const std::vector<std::string>& fields) {
    const std::vector<std::string> names = ColumnNames(fields);
    if (const std::string doubled = DoubledColumn(names); !doubled.empty()) {
        return Error{"the CSV header names the column " + Shortened(doubled, 20) + " twice"};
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

} // namespace

Expected<Track> ReadCsvTrack(std::string_view text) {
    const Expected<CsvStart> start = StartCsv(text);
    if (!start) {
        return start.error();
    }
    Lines lines = (*start).lines;
    const char delimiter = (*start).delimiter;
    std::string_view line;
    const Expected<Columns> found = ColumnsOf((*start).header);
    if (!found) {
        return found.error();
    }
    const Columns& columns = *found;
    Track track{TrackFormat::Csv, columns.geographic, {}, {}};
    while (lines.next(line)) {
        if (IsSkipped(line)) {
            continue;
        }
        const std::vector<std::string> fields = CsvFields(line, delimiter);
        const std::string where = "line " + std::to_string(lines.number());
        std::array<std::optional<double>, 3> values{};
        const std::array<int, 3> at{columns.x, columns.y, columns.height};
        // Slots 0 and 1 (x, y) are required, and slot 2 (height) may be missing or blank.
        for (std::size_t c = 0; c < 3; ++c) {
            // A -1 column casts to a huge index, but `present` tests the sign first, so that index
            // is never used.
            const auto index = static_cast<std::size_t>(at.at(c));
            const bool present = at.at(c) >= 0 && index < fields.size() &&
                                 fields[index].find_first_not_of(" \t") != std::string::npos;
            if (!present) {
                if (c < 2) {
                    return Error{where + " has no value for " + columns.names.at(c)};
                }
                continue;
            }
            values.at(c) = NumberFrom(DecimalPointText(fields[index], delimiter));
            if (!values.at(c)) {
                return Error{where + ": " + columns.names.at(c) + " \"" +
                             Shortened(fields[index], 20) + "\" is not a number"};
            }
        }
        // values[0] and values[1] are set here, because a missing or non-numeric x or y has
        // already returned.
        const TrackPoint point{*values[0], *values[1], values[2]};
        if (auto problem = PositionProblem(point, columns.geographic)) {
            return Error{where + ": " + *problem};
        }
        track.points.push_back(point);
    }
    return track;
}

} // namespace korlan
