/*
 * Reads a logged run from CSV text. StartCsv opens the text at its header, and LogColumnsOf turns
 * the header's names into column indexes. Each later line that IsSkipped does not drop is split
 * into fields, and its time, place or distance, height, speed and engine are read into one
 * LogSample. SampleProblem checks each sample against the one before it, using the raw time texts
 * of both lines. The first failure returns an Error naming its line, so a RunLog is only returned
 * when every line was read.
 */
#include "csvlog.h"

#include "csvfields.h"

#include <array>
#include <string>
#include <vector>

namespace korlan {

namespace {

// Where each value sits in a row; -1 for an absent column.
struct LogColumns {
    int time = -1;
    int latitude = -1;
    int longitude = -1;
    int distance = -1;
    int height = -1;
    int speed = -1;
    // Multiplies each value read from the speed column: 1/3.6 when that column is speed_kmh, so 36
    // km/h is stored as 10 m/s.
    double speedScale = 1.0; // to m/s
    int engine = -1;
};

// A speed_kmh column replaces a speed_ms one when the header names both. Places come from lat and
// lon together, or from distance_m. With LogPlaces::Needed one of the two is required; otherwise a
// speed column alone is enough.
Expected<LogColumns> LogColumnsOf(const std::vector<std::string>& fields, LogPlaces places) {
    const std::vector<std::string> names = ColumnNames(fields);
    if (const std::string doubled = DoubledColumn(names); !doubled.empty()) {
        return Error{"the CSV header names the column " + Shortened(doubled, 20) + " twice"};
    }
    LogColumns columns;
    columns.time = ColumnOf(names, {"time_s", "time", "t"});
    if (columns.time < 0) {
        return Error{"the CSV header names no time column (time_s, time or t); a logged run "
                     "needs time stamps (it names: " +
                     NamesText(names) + ")"};
    }
    columns.latitude = ColumnOf(names, {"lat", "latitude"});
    columns.longitude = ColumnOf(names, {"lon", "longitude"});
    columns.distance = ColumnOf(names, {"distance_m"});
    columns.speed = ColumnOf(names, {"speed_ms"});
    if (const int kmh = ColumnOf(names, {"speed_kmh"}); kmh >= 0) {
        columns.speed = kmh;
        columns.speedScale = 1.0 / 3.6;
    }
    // With LogPlaces::SpeedsEnough, a header of time, lat and speed_kmh passes: lat has no lon and
    // there is no distance_m, but there is a speed. The run is then read without places.
    if ((columns.latitude < 0 || columns.longitude < 0) && columns.distance < 0 &&
        (places == LogPlaces::Needed || columns.speed < 0)) {
        return Error{"the CSV header names neither lat and lon nor distance_m" +
                     std::string(places == LogPlaces::Needed
                                     ? ""
                                     : ", nor a speed (speed_kmh or speed_ms)") +
                     " (it names: " + NamesText(names) + ")"};
    }
    // When lat and lon are both present, distance_m is dropped so positions win. ReadCsvLog's
    // `positions` depends on distance being -1 here.
    if (columns.latitude >= 0 && columns.longitude >= 0) {
        columns.distance = -1;
    }
    columns.height = ColumnOf(names, {"ele_m", "ele", "altitude"});
    columns.engine = ColumnOf(names, {"engine"});
    return columns;
}

// ColumnName trims blanks and lowers case, so " ON " reads as true. Any other text gives nothing,
// which the caller turns into an Error.
std::optional<bool> EngineValue(const std::string& field) {
    const std::string value = ColumnName(field);
    if (value == "1" || value == "on" || value == "true") {
        return true;
    }
    if (value == "0" || value == "off" || value == "false") {
        return false;
    }
    return std::nullopt;
}

// The field at `column` of a row, or nothing when the row is too short or the field blank.
const std::string* FieldAt(const std::vector<std::string>& fields, int column) {
    // A negative column is one the header lacks, so an absent optional column reads the same as a
    // blank field.
    if (column < 0 || static_cast<std::size_t>(column) >= fields.size() ||
        !HasValue(fields[static_cast<std::size_t>(column)])) {
        return nullptr;
    }
    return &fields[static_cast<std::size_t>(column)];
}

} // namespace

Expected<RunLog> ReadCsvLog(std::string_view text, LogPlaces places) {
    const Expected<CsvStart> start = StartCsv(text);
    if (!start) {
        return start.error();
    }
    Lines lines = (*start).lines;
    const char delimiter = (*start).delimiter;
    std::string_view line;
    const Expected<LogColumns> found = LogColumnsOf((*start).header, places);
    if (!found) {
        return found.error();
    }
    const LogColumns& columns = *found;
    // located: the lines carry either lat and lon or a distance. positions: they carry lat and
    // lon, because distance is -1 whenever both are present.
    const bool located = (columns.latitude >= 0 && columns.longitude >= 0) || columns.distance >= 0;
    const bool positions = located && columns.distance < 0;
    RunLog log{TrackFormat::Csv, positions, columns.engine >= 0, {}, located};
    // The raw time text of the last accepted line, empty before the first one. It goes to
    // SampleProblem together with the current text.
    std::string previousTime;
    while (lines.next(line)) {
        if (IsSkipped(line)) {
            continue;
        }
        const std::vector<std::string> fields = CsvFields(line, delimiter);
        // Told only when something is wrong: most lines are right.
        const auto where = [&lines] { return "line " + std::to_string(lines.number()); };
        // A number of a column, nothing when blank; `required` refuses a blank.
        std::string problem;
        // Only the first problem is kept, so the message names the first bad column in the order
        // lat, lon, distance_m, ele_m, speed. The lambda returns nothing and reading goes on, and
        // the line is refused once every column has been read.
        const auto number = [&](int column, const char* name,
                                bool required) -> std::optional<double> {
            const std::string* field = FieldAt(fields, column);
            if (field == nullptr) {
                if (required && problem.empty()) {
                    problem = where() + " has no value for " + name;
                }
                return std::nullopt;
            }
            const std::optional<double> value = NumberFrom(DecimalPointText(*field, delimiter));
            if (!value && problem.empty()) {
                problem =
                    where() + ": " + name + " \"" + Shortened(*field, 20) + "\" is not a number";
            }
            return value;
        };
        LogSample sample;
        const std::string* time = FieldAt(fields, columns.time);
        if (time == nullptr) {
            return Error{where() + " has no time; a logged run needs one on every line"};
        }
        // DecimalPointText runs first, so with semicolons "12,5" reads as 12.5 seconds.
        const std::optional<double> seconds = LoggedTime(DecimalPointText(*time, delimiter));
        if (!seconds) {
            return Error{where() + ": time \"" + Shortened(*time, 30) +
                         "\" is neither seconds nor an ISO 8601 date and time"};
        }
        sample.time = *seconds;
        if (positions) {
            // A missing lat stores 0.0 here, but `problem` is set, so the line is refused before
            // the sample is used.
            sample.y = number(columns.latitude, "lat", true).value_or(0.0);
            sample.x = number(columns.longitude, "lon", true).value_or(0.0);
        } else if (located) {
            sample.distance = number(columns.distance, "distance_m", true);
        }
        sample.height = number(columns.height, "ele_m", false);
        // A speed is required only when the run has neither places nor distances. For example,
        // speed_kmh "36" is stored as 10.0.
        if (const std::optional<double> speed = number(columns.speed, "speed", !located)) {
            sample.speed = *speed * columns.speedScale;
        }
        if (!problem.empty()) {
            return Error{problem};
        }
        // Once the header names engine, a blank engine field is an Error too, so every sample
        // carries a state.
        if (columns.engine >= 0) {
            const std::string* field = FieldAt(fields, columns.engine);
            sample.engine = field == nullptr ? std::nullopt : EngineValue(*field);
            if (!sample.engine) {
                return Error{where() + ": engine \"" +
                             (field != nullptr ? Shortened(*field, 20) : "") +
                             "\" is none of 0/1, on/off, true/false"};
            }
        }
        // The pointer is only used before push_back, because push_back may move the stored
        // samples.
        const LogSample* previous = log.samples.empty() ? nullptr : &log.samples.back();
        if (auto bad = SampleProblem(sample, log, previous, {*time, previousTime})) {
            return Error{where() + ": " + *bad};
        }
        log.samples.push_back(sample);
        // The text is copied because `fields` ends with this pass of the loop.
        previousTime = *time;
    }
    return log;
}

} // namespace korlan
