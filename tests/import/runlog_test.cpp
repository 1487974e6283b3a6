// The log readers: GPX and CSV logged runs, their time stamps, and one-line refusals.

#include "runlog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korlan {
namespace {

TEST(RunLog, IsoTimesAreSecondsSince1970) {
    // IsoTimeSeconds gives nullopt for text it cannot read. A +02:00 offset two hours ahead gives
    // the same seconds as Z, a space may stand for T, fractions are kept, and a time with no zone
    // matches Z. An impossible leap day, hour 25, a date alone, a trailing zone name and a point
    // without fraction digits are refused.
    const std::vector<std::pair<const char*, std::optional<double>>> cases{
        {"1970-01-01T00:00:00Z", 0.0},
        {"2026-05-01T10:00:00Z", 1777629600.0},
        {"2026-05-01T12:00:00+02:00", 1777629600.0},
        {"2026-05-01 10:00:00.25", 1777629600.25},
        {"2024-02-29T00:00:00Z", 1709164800.0},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2026-05-01T25:00:00Z", std::nullopt},
        {"2026-05-01", std::nullopt},
        {"2026-05-01T10:00:00 Paris", std::nullopt},
        {"2026-05-01T10:00:00.Z", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        // The optionals are compared whole, so a value where nullopt is expected also fails.
        EXPECT_EQ(IsoTimeSeconds(text), seconds);
    }
}

TEST(RunLog, ReadsGpxWithSegmentsHeightsAndSpeedInExtensions) {
    // Two segments make up one run of samples. The first point carries a height, a time and a
    // speed inside extensions; the second has only a time with a fraction.
    const std::string gpx = R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="43.25" lon="5.79"><ele>120.5</ele><time>2026-05-01T10:00:00Z</time>
  <extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>8.5</gpxtpx:speed>
  </gpxtpx:TrackPointExtension></extensions></trkpt>
</trkseg><trkseg>
<trkpt lat="43.2501" lon="5.7901"><time>2026-05-01T10:00:01.5Z</time></trkpt>
</trkseg></trk></gpx>)";
    const Expected<RunLog> log = ReadRunLog(gpx);
    ASSERT_TRUE(log) << log.error().message;
    ASSERT_EQ(log.value().samples.size(), 2U);
    EXPECT_EQ(log.value().format, TrackFormat::Gpx);
    // Nothing here gives an engine state, so loggedEngine stays false.
    EXPECT_FALSE(log.value().loggedEngine);
    const LogSample& first = log.value().samples[0];
    // y holds the latitude.
    EXPECT_DOUBLE_EQ(first.y, 43.25);
    EXPECT_EQ(first.height, 120.5);
    EXPECT_EQ(first.speed, 8.5);
    EXPECT_DOUBLE_EQ(log.value().samples[1].time - first.time, 1.5);
    // A missing speed stays empty instead of becoming zero.
    EXPECT_FALSE(log.value().samples[1].speed);
}

TEST(RunLog, ReadsCsvInItsSpellings) {
    // positions is false when places come as distance_m instead of lat and lon; the second fields
    // give what sample 2 must hold.
    struct Case {
        const char* name = "";
        const char* text = "";
        bool positions = true;
        double secondTime = 0.0;
        std::optional<double> secondSpeed;
        std::optional<bool> secondEngine;
    };
    // The cases show that speed_kmh is divided by 3.6 (18 → 5 m/s) and that speed given in m/s is
    // kept. Decimal commas work with semicolons ("0,2" → 0.2), and ISO times become seconds since
    // 1970. Engine reads 0/1, on/off or true/false in any case ("ON").
    const std::vector<Case> cases{
        {"commas, seconds, km/h, 0/1",
         "time_s,lat,lon,ele_m,speed_kmh,engine\n"
         "0,43.25,5.79,100,36,1\n1.5,43.2501,5.79,101,18,0\n",
         true, 1.5, 5.0, false},
        {"semicolons, decimal commas, on/off",
         "# logger 3\nTime;Latitude;Longitude;Speed_ms;Engine\n"
         "0;43,25;5,79;2,5;off\n0,2;43,2501;5,79;3,5;ON\n",
         true, 0.2, 3.5, true},
        {"tabs, ISO times, true/false",
         "t\tlat\tlon\tengine\n"
         "2026-05-01T10:00:00Z\t43.25\t5.79\ttrue\n"
         "2026-05-01T10:00:02Z\t43.2501\t5.79\tfalse\n",
         true, 1777629602.0, std::nullopt, false},
        {"distances", "time,distance_m,altitude\n0,0,5\n1,9.5,5\n", false, 1.0, std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Expected<RunLog> log = ReadRunLog(c.text);
        ASSERT_TRUE(log) << log.error().message;
        EXPECT_EQ(log.value().format, TrackFormat::Csv);
        EXPECT_EQ(log.value().positions, c.positions);
        ASSERT_EQ(log.value().samples.size(), 2U);
        const LogSample& second = log.value().samples[1];
        EXPECT_DOUBLE_EQ(second.time, c.secondTime);
        EXPECT_EQ(second.speed.has_value(), c.secondSpeed.has_value());
        if (c.secondSpeed) {
            EXPECT_NEAR(*second.speed, *c.secondSpeed, 1e-12);
        }
        EXPECT_EQ(second.engine, c.secondEngine);
        // loggedEngine is true exactly when an engine column gave a value.
        EXPECT_EQ(log.value().loggedEngine, c.secondEngine.has_value());
    }
}

TEST(RunLog, RefusesWithOneLineNamingTheLineOrPoint) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"(<gpx><trk><trkseg><trkpt lat="43" lon="5"/></trkseg></trk></gpx>)",
         "point 1 (line 1) has no <time>; a logged run needs one on every point"},
        {"<gpx><trk><trkseg><trkpt lat=\"43\" lon=\"5\"><time>noon</time></trkpt></trkseg>"
         "</trk></gpx>",
         "point 1 (line 1) has a <time> that is not an ISO 8601 date and time: \"noon\""},
        {"<gpx><trk><trkseg><trkpt lat=\"43\" lon=\"5\"><time>2026-05-01T10:00:00Z</time>"
         "<speed>fast</speed></trkpt></trkseg></trk></gpx>",
         "point 1 (line 1) has a <speed> that is not a number: \"fast\""},
        {"<gpx><trk/></gpx>", "the GPX holds no track points (trk/trkseg/trkpt)"},
        {"<gpx><trk><trkseg><trkpt lat=\"43\" lon=\"5\"><time>2026-05-01T10:00:00Z</time>"
         "</trkpt></trkseg></trk></gpx>",
         "holds 1 samples; a logged run needs at least 2"},
        {"lat,lon\n43,5\n43,5\n",
         "the CSV header names no time column (time_s, time or t); a logged run needs time "
         "stamps (it names: lat, lon)"},
        {"time,speed_kmh\n0,3\n", "the CSV header names neither lat and lon nor distance_m (it "
                                  "names: time, speed_kmh)"},
        {"t,lat,lon\n0,43,5\n,43,5\n", "line 3 has no time; a logged run needs one on every line"},
        {"t,lat,lon\n5,43,5\n4,43,5\n", "line 3: time 4 s comes before the time before it (5 s)"},
        // A date and time is quoted as written, not as seconds since 1970.
        {"t,lat,lon\n2026-05-01T10:00:05Z,43,5\n2026-05-01T10:00:04Z,43,5\n",
         "line 3: time \"2026-05-01T10:00:04Z\" comes before the time before it "
         "(\"2026-05-01T10:00:05Z\")"},
        {"<gpx><trk><trkseg><trkpt lat=\"43\" lon=\"5\"><time>2026-05-01T10:00:05Z</time>"
         "</trkpt><trkpt lat=\"43\" lon=\"5\"><time>2026-05-01 12:00:04+02:00</time></trkpt>"
         "</trkseg></trk></gpx>",
         "point 2 (line 1): time \"2026-05-01 12:00:04+02:00\" comes before the time before it "
         "(\"2026-05-01T10:00:05Z\")"},
        {"t,lat,lon\n2500-01-01T00:00:00Z,43,5\n", "line 2: time \"2500-01-01T00:00:00Z\" is out "
                                                   "of range"},
        {"t,lat,lon\n0,43,5\n0,43.001,5\n0,43.002,5\n",
         "its times never advance: every sample has the same time; a logged run's times must "
         "advance"},
        {"t,lat,lon\n0,95,5\n1,43,5\n", "line 2: latitude 95 is out of range (-90 to 90)"},
        {"t,lat,lon,engine\n0,43,5,1\n1,43,5,maybe\n",
         "line 3: engine \"maybe\" is none of 0/1, on/off, true/false"},
        {"t,lat,lon,speed_kmh\n0,43,5,-3\n1,43,5,3\n",
         "line 2: speed -0.8333333333 m/s is out of range (0 to 100)"},
        {"t,distance_m\n0,x\n", "line 2: distance_m \"x\" is not a number"},
        {"t,t,lat,lon\n", "the CSV header names the column t twice"},
        {"just words\n", "unknown format: not GPX, nor CSV with a header line naming its columns"},
        {"  \n", "is empty"},
    };
    // Each message must match exactly, word for word.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const Expected<RunLog> log = ReadRunLog(text);
        ASSERT_FALSE(log);
        EXPECT_EQ(log.error().message, message);
    }
}

// A coast-down on a level road needs only times and speeds: accepted when speeds are enough,
// a speed on every line; a log to lay on a circuit still needs its places.
TEST(RunLog, SpeedsAloneWhereTheyAreEnough) {
    const std::string text = "time,speed_kmh,engine\n0,36,0\n1,35.5,0\n2,35,0\n";
    // SpeedsEnough lets a log without lat and lon or distance_m through as long as every line has
    // a speed.
    const Expected<RunLog> log = ReadRunLog(text, LogPlaces::SpeedsEnough);
    ASSERT_TRUE(log) << log.error().message;
    EXPECT_FALSE(log.value().located);
    EXPECT_TRUE(log.value().loggedEngine);
    ASSERT_EQ(log.value().samples.size(), 3U);
    // 35 km/h is held as 35 / 3.6 m/s.
    EXPECT_DOUBLE_EQ(*log.value().samples[2].speed, 35.0 / 3.6);
    EXPECT_FALSE(log.value().samples[2].distance);
    // A log that does give places is still located in this mode.
    EXPECT_TRUE(ReadRunLog("t,lat,lon\n0,43,5\n1,43,5\n", LogPlaces::SpeedsEnough).value().located);

    const std::vector<std::pair<std::string, std::string>> refused{
        {text, "the CSV header names neither lat and lon nor distance_m (it names: time, "
               "speed_kmh, engine)"},
        {"time,speed_kmh\n0,36\n1,\n", "line 3 has no value for speed"},
        {"time,lat\n0,43\n1,43\n", "the CSV header names neither lat and lon nor distance_m, "
                                   "nor a speed (speed_kmh or speed_ms) (it names: time, lat)"},
    };
    // The first text is read with Needed to show it is refused when places are required. The
    // others are refused even with SpeedsEnough: one for an empty speed cell, one for having no
    // speed column, and that message then adds the speed alternative.
    for (std::size_t i = 0; i < refused.size(); ++i) {
        const Expected<RunLog> read =
            ReadRunLog(refused[i].first, i == 0 ? LogPlaces::Needed : LogPlaces::SpeedsEnough);
        ASSERT_FALSE(read) << refused[i].first;
        EXPECT_EQ(read.error().message, refused[i].second);
    }
}

} // namespace
} // namespace korlan
