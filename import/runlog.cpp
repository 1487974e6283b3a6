/*
 * Reads a logged run from text or a file and judges its samples. ReadRunLog picks the GPX or CSV
 * reader from the detected format, then requires at least two samples with the last time after the
 * first; ReadRunLogFile puts the file read in front of it and names the path in any Error. Time
 * fields go through LoggedTime, which tries a plain number of seconds before an ISO 8601 date and
 * time. SampleProblem checks one sample against the one before it and the log's kind, quoting a
 * time as the logger wrote it when that text was a date.
 */
#include "runlog.h"

#include "csvlog.h"
#include "gpxlog.h"
#include "trackfile.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korlan {

namespace {

// A field of `count` digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return -1;
    }
    int value = 0;
    // from_chars must consume all `count` characters, so "1a" gives -1; a leading minus parses to
    // a negative value, which every caller here rejects by its lower bound.
    const auto [end, problem] = std::from_chars(text.data() + at, text.data() + at + count, value);
    return problem == std::errc() && end == text.data() + at + count ? value : -1;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Months are counted from March (month - 3, or month + 9 for January and February), so January
    // and February belong to the year before. Tracing 1970, month 1, day 1: year 1969, era 4,
    // yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Floors the division for negative years, so years -1 to -400 fall in era -1 and yearOfEra
    // stays within 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<std::int64_t>(year - era * 400);
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
    constexpr std::array<int, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Days.at throws for a month outside 1 to 12; IsoTimeSeconds tests the month first, and ||
    // stops there.
    return month == 2 && IsLeap(year) ? 29 : Days.at(static_cast<std::size_t>(month - 1));
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A logged time for a message: seconds as a number, a date and time as written.
std::string TimeText(double seconds, std::string_view written) {
    written = Trimmed(written);
    // Text that parses as a date and time is quoted as written, cut to 40 characters; anything
    // else, an empty `written` included, falls back to the number, e.g. 12.5 becomes "12.5 s".
    if (!IsoTimeSeconds(written)) {
        return ShortNumber(seconds) + " s";
    }
    return "\"" + Shortened(written, 40) + "\"";
}

} // namespace

std::optional<double> IsoTimeSeconds(std::string_view text) {
    // Blanks around the value are dropped first, so the fixed positions below count from its first
    // character; the size test comes before any indexing.
    text = Trimmed(text);
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    // Second 60 is accepted and lands on the next minute's 0.
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60 || day > DaysIn(year, month)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    double fraction = 0.0;
    // A fraction after '.' or ',' is summed digit by digit: ".25" gives 0.2 + 0.05 = 0.25; a
    // separator with no digit after it refuses the time.
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        double scale = 0.1;
        ++at;
        const std::size_t digitsFrom = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += scale * (text[at] - '0');
            scale /= 10.0;
            ++at;
        }
        if (at == digitsFrom) {
            return std::nullopt;
        }
    }
    int offsetMinutes = 0;
    // What follows must be a whole zone: nothing or Z for UTC, or +hh:mm, +hhmm or +hh (sizes 6,
    // 5, 3) with either sign; any other trailing text refuses the time.
    const std::string_view zone = text.substr(at);
    if (zone == "Z" || zone == "z" || zone.empty()) {
        offsetMinutes = 0;
    } else if ((zone[0] == '+' || zone[0] == '-') &&
               (zone.size() == 6 || zone.size() == 5 || zone.size() == 3)) {
        const int hours = Digits(zone, 1, 2);
        const std::size_t minuteAt = zone.size() == 6 ? 4 : 3;
        const int minutes = zone.size() == 3 ? 0 : Digits(zone, minuteAt, 2);
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
            (zone.size() == 6 && zone[3] != ':')) {
            return std::nullopt;
        }
        // A positive offset is subtracted: 10:00:00+02:00 gives 120 minutes and a clock of 36000 -
        // 7200 = 28800 s, that is 08:00 UTC.
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    } else {
        return std::nullopt;
    }
    const std::int64_t days = DaysFromCivil(year, month, day);
    const std::int64_t clock = std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second -
                               std::int64_t{offsetMinutes} * 60;
    const auto seconds = static_cast<double>(days * 86400 + clock);
    return seconds + fraction;
}

std::optional<double> LoggedTime(std::string_view text) {
    // A plain number is tried first, so "1700.5" is seconds as written; a date stops from_chars at
    // its first '-', which NumberFrom refuses.
    if (const std::optional<double> seconds = NumberFrom(text)) {
        return seconds;
    }
    return IsoTimeSeconds(text);
}

std::optional<std::string> SampleProblem(const LogSample& sample, const RunLog& log,
                                         const LogSample* previous, WrittenTimes written) {
    // Written as !(… <= …) so that a NaN time is out of range as well.
    if (!(std::abs(sample.time) <= LatestLoggedTime)) {
        return "time " + TimeText(sample.time, written.now) + " is out of range";
    }
    // Equal times in a row pass; only a time going back is refused.
    if (previous != nullptr && sample.time < previous->time) {
        return "time " + TimeText(sample.time, written.now) + " comes before the time before it (" +
               TimeText(previous->time, written.before) + ")";
    }
    // The first failure is the message, in the order time range, time order, the place the log's
    // kind needs, then speed.
    if (!log.located) {
        // A speed on every line, checked below.
    } else if (log.positions) {
        // Positions are geographic: x is checked as longitude, y as latitude, and a present height
        // against the shared height range.
        if (auto problem = PositionProblem({sample.x, sample.y, sample.height}, true)) {
            return problem;
        }
    } else {
        if (!sample.distance || *sample.distance < 0.0 || *sample.distance > LargestMetres) {
            return "distance " + ShortNumber(sample.distance.value_or(-1.0)) +
                   " m is out of range (0 to " + ShortNumber(LargestMetres) + ")";
        }
        if (sample.height && (*sample.height < LowestHeight || *sample.height > HighestHeight)) {
            return "height " + ShortNumber(*sample.height) + " is out of range (" +
                   ShortNumber(LowestHeight) + " to " + ShortNumber(HighestHeight) + ")";
        }
    }
    if (sample.speed && (*sample.speed < 0.0 || *sample.speed > FastestLoggedSpeed)) {
        return "speed " + ShortNumber(*sample.speed) + " m/s is out of range (0 to " +
               ShortNumber(FastestLoggedSpeed) + ")";
    }
    return std::nullopt;
}

Expected<RunLog> ReadRunLog(std::string_view text, LogPlaces places) {
    const std::optional<TrackFormat> format = DetectTrackFormat(text);
    // Blank text is reported as empty whatever the format detection gave.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Error{"is empty"};
    }
    // Any other detected format, GeoJSON among them, is refused like no format at all.
    if (format != TrackFormat::Gpx && format != TrackFormat::Csv) {
        return Error{"unknown format: not GPX, nor CSV with a header line naming its columns"};
    }
    // Only the CSV reader is given `places`; a GPX log is read the same either way.
    Expected<RunLog> log = format == TrackFormat::Gpx ? ReadGpxLog(text) : ReadCsvLog(text, places);
    if (log && log.value().samples.size() < 2) {
        return Error{"holds " + std::to_string(log.value().samples.size()) +
                     " samples; a logged run needs at least 2"};
    }
    // Only the first and last times are compared, which relies on the samples being in time order;
    // a NaN time also fails.
    if (log && !(log.value().samples.back().time > log.value().samples.front().time)) {
        return Error{"its times never advance: every sample has the same time; a logged run's "
                     "times must advance"};
    }
    return log;
}

Expected<RunLog> ReadRunLogFile(const std::filesystem::path& path, LogPlaces places) {
    const auto fail = [&path](const std::string& problem) {
        return Error{"log file \"" + path.string() + "\": " + problem};
    };
    const Expected<std::string> text = ReadFileText(path);
    if (!text) {
        return fail(text.error().message);
    }
    Expected<RunLog> log = ReadRunLog(*text, places);
    if (!log) {
        return fail(log.error().message);
    }
    return log;
}

} // namespace korlan
