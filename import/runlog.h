#pragma once

#include "expected.h"
#include "track.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korlan {

// One sample of a logged run, as the logger wrote it.
struct LogSample {
    double time = 0.0;              // seconds: as written, or since 1970 for a date and time
    double x = 0.0;                 // longitude in degrees (a log of positions)
    double y = 0.0;                 // latitude in degrees (a log of positions)
    std::optional<double> distance; // metres along the lap (a log of distances)
    std::optional<double> height;   // metres
    std::optional<double> speed;    // m/s
    std::optional<bool> engine;     // the engine ran

    bool operator==(const LogSample&) const = default;
};

// A logged run: GPX or CSV, positions or distances along the lap, samples in time order.
struct RunLog {
    TrackFormat format = TrackFormat::Gpx;
    bool positions = true;     // latitude and longitude; else distances along the lap
    bool loggedEngine = false; // every sample says whether the engine ran
    std::vector<LogSample> samples;
    bool located = true; // positions or distances; else a speed on every sample, nothing more
};

// What a log must hold besides its times: a place on the road for every sample (to be laid on a
// circuit), or a speed for every sample as enough (a coast-down on a level road).
enum class LogPlaces { Needed, SpeedsEnough };

// A sample's time and the one before it as the logger wrote them, for messages.
struct WrittenTimes {
    std::string_view now;
    std::string_view before;
};

// The highest speed a logged sample may have, m/s (360 km/h): anything faster is a broken log.
inline constexpr double FastestLoggedSpeed = 100.0;
// The largest time in a log, seconds: beyond the year 2400 since 1970.
inline constexpr double LatestLoggedTime = 1.4e10;

// Seconds since 1970-01-01T00:00:00Z of an ISO 8601 date and time ("2026-05-01T10:00:00Z",
// "2026-05-01 10:00:00.25+02:00"); without a zone, UTC. Nothing for any other text.
std::optional<double> IsoTimeSeconds(std::string_view text);

// A time field: seconds as a number, or an ISO 8601 date and time.
std::optional<double> LoggedTime(std::string_view text);

// Why a sample of `log` cannot be used, or nothing. `previous` is the sample before it, if any;
// a time written as a date is quoted as written.
std::optional<std::string> SampleProblem(const LogSample& sample, const RunLog& log,
                                         const LogSample* previous, WrittenTimes written = {});

// The logged run in `text`: XML is GPX, anything else a CSV with a header. Its times must
// advance.
Expected<RunLog> ReadRunLog(std::string_view text, LogPlaces places = LogPlaces::Needed);

// Reads the log file at `path`; an Error names the file: `log file "<path>": <problem>`.
Expected<RunLog> ReadRunLogFile(const std::filesystem::path& path,
                                LogPlaces places = LogPlaces::Needed);

} // namespace korlan
