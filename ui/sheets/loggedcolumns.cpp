/*
 * Appends two columns to lap-data CSV text. Each data row's distance is read from its third
 * comma-separated field, and the logged run is asked for its speed and engine state there. The
 * speed is written in km/h to hundredths and the engine state as 1 or 0, while the header row gets
 * the column names instead. Each row keeps its own line ending, LF or CRLF.
 */
#include "loggedcolumns.h"

#include "numbertext.h"

#include <cmath>
#include <cstddef>
#include <optional>

namespace korlan {

namespace {

constexpr std::size_t DistanceColumn = 2;
constexpr double KmhPerMetreASecond = 3.6;

// Skips `column` commas to reach the field, then parses it with strtod up to the next comma. It
// gives nullopt when the row has too few fields or the field does not start with a number; for
// example, "a,b,12.5,x" with column 2 gives 12.5.
std::optional<double> Field(std::string_view row, std::size_t column) {
    for (std::size_t i = 0; i < column; ++i) {
        const std::size_t comma = row.find(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        row.remove_prefix(comma + 1);
    }
    const std::string text(row.substr(0, row.find(',')));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return std::nullopt;
    }
    return value;
}

std::string LoggedCells(std::string_view row, const LoggedRunView& run) {
    const std::optional<double> distance = Field(row, DistanceColumn);
    // A row without a readable distance, or one where the run has no speed or engine state there,
    // gets "," (two empty cells).
    if (!distance) {
        return ",";
    }
    const std::optional<double> speed = run.speedAt(*distance);
    const std::optional<bool> engine = run.engineOnAt(*distance);
    if (!speed || !engine) {
        return ",";
    }
    // m/s to km/h, rounded to hundredths: 13.8889 m/s × 3.6 = 50.00004, which becomes 50.
    return ShortestText(std::round(*speed * KmhPerMetreASecond * 100.0) / 100.0) +
           (*engine ? ",1" : ",0");
}

} // namespace

std::string WithLoggedColumns(std::string_view csv, const LoggedRunView& run) {
    std::string out;
    out.reserve(csv.size() * 3 / 2);
    bool header = true;
    while (!csv.empty()) {
        const std::size_t end = csv.find('\n');
        std::string_view row = csv.substr(0, end);
        // The last row without a newline takes the rest of the text; a trailing newline empties
        // `csv`, so no extra empty row is written.
        csv.remove_prefix(end == std::string_view::npos ? csv.size() : end + 1);
        // The '\r' is taken off so the new cells go before it, then written back with the '\n'.
        const bool crlf = !row.empty() && row.back() == '\r';
        if (crlf) {
            row.remove_suffix(1);
        }
        out += row;
        out += ',';
        // Only the first row is treated as the header.
        out += header ? std::string(LoggedLapDataColumns) : LoggedCells(row, run);
        out += crlf ? "\r\n" : "\n";
        header = false;
    }
    return out;
}

} // namespace korlan
