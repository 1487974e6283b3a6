/*
 * Checks the three track readers and the code that picks among them. Each good text is read by its
 * own reader and again by ReadTrack, which must choose that same reader from the content. Each bad
 * text must be refused by its reader with one exact line of explanation. Format detection, a
 * UTF-16 GPX, unusable text and ReadTrackFile come last; ReadTrackFile reads by content and puts
 * the file's path before any error.
 */
#include "circuitfixture.h"
#include "csvtrack.h"
#include "geojsontrack.h"
#include "gpxtrack.h"
#include "trackfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

using testing_support::TempDir;

using Reader = std::function<Expected<Track>(std::string_view)>;

// One expected point. height is empty where the source gave none, and for geographic tracks x is
// the longitude and y the latitude.
struct Expect {
    double x;
    double y;
    std::optional<double> height;
};

// geographic tells whether the reader took the values as degrees, as for lat/lon columns, rather
// than metres, as for x/y; points lists every expected point in recorded order.
struct ReadCase {
    const char* name;
    Reader reader;
    std::string text;
    bool geographic;
    std::vector<Expect> points;
};

// googletest calls PrintTo when it describes a parameter in its output, so a case shows as its
// name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackReaderTest : public testing::TestWithParam<ReadCase> {};

// Each reader alone, and the same text through the reader its content selects.
TEST_P(TrackReaderTest, ReadsThePointsInRecordedOrder) {
    const ReadCase& c = GetParam();
    // Reader(&ReadTrack) wraps the detecting entry point, so the same checks run once through the
    // case's reader and once through detection.
    for (const auto& read : {c.reader, Reader(&ReadTrack)}) {
        const Expected<Track> track = read(c.text);
        // A refused read stops this case and shows the reader's message.
        ASSERT_TRUE(track) << track.error().message;
        EXPECT_EQ(track.value().geographic, c.geographic);
        ASSERT_EQ(track.value().points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const TrackPoint& point = track.value().points[i];
            EXPECT_DOUBLE_EQ(point.x, c.points[i].x) << "point " << i;
            EXPECT_DOUBLE_EQ(point.y, c.points[i].y) << "point " << i;
            // Heights are compared as optionals, so a missing height must stay missing rather than
            // turn into 0.
            EXPECT_EQ(point.height, c.points[i].height) << "point " << i;
        }
    }
}

const std::string Gpx11 = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">)";
const std::string Gpx10 = R"(<?xml version="1.0"?>
<gpx version="1.0" creator="test" xmlns="http://www.topografix.com/GPX/1/0">)";

// GeoJSON positions are [longitude, latitude, height], with a fourth number ignored; an empty
// MultiLineString part adds nothing, and a collection passes over Point features and null
// geometries. GPX takes lat and lon in either order, trims <ele> text, gives <ele/> no height,
// joins segments, ignores <time>, reads a route when there is no track but prefers a track, and
// allows prefixed names. CSV takes comma, semicolon or tab separators, decimal commas unless
// commas separate, CRLF, exponents, a byte-order mark, # comments, blank lines, spaced or quoted
// fields, and columns in any order and case.
INSTANTIATE_TEST_SUITE_P(
    Formats, TrackReaderTest,
    testing::Values(
        ReadCase{"GeoJsonLineString",
                 &ReadGeoJsonTrack,
                 R"({"type": "LineString", "coordinates": [[5.5, 43.25], [5.6, 43.5, 412]]})",
                 true,
                 {{5.5, 43.25, std::nullopt}, {5.6, 43.5, 412}}},
        ReadCase{"GeoJsonMultiLineStringPartsJoined",
                 &ReadGeoJsonTrack,
                 R"({"type": "MultiLineString",
                     "coordinates": [[[1, 2], [3, 4]], [], [[5, 6, -7.5]]]})",
                 true,
                 {{1, 2, std::nullopt}, {3, 4, std::nullopt}, {5, 6, -7.5}}},
        ReadCase{"GeoJsonFeature",
                 &ReadGeoJsonTrack,
                 R"({"type": "Feature", "properties": {"name": "lap"},
                     "geometry": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}})",
                 true,
                 {{1, 2, std::nullopt}, {3, 4, std::nullopt}}},
        ReadCase{"GeoJsonCollectionSkipsPointsAndEmptyFeatures",
                 &ReadGeoJsonTrack,
                 R"({"type": "FeatureCollection", "features": [
                     {"type": "Feature", "geometry": {"type": "Point", "coordinates": [9, 9]}},
                     {"type": "Feature", "geometry": null},
                     {"type": "Feature", "geometry":
                         {"type": "LineString", "coordinates": [[1, 2, 3], [4, 5, 6, 99]]}}]})",
                 true,
                 {{1, 2, 3}, {4, 5, 6}}},
        ReadCase{"Gpx11SegmentsJoinedEleOptional",
                 &ReadGpxTrack,
                 Gpx11 + R"(<trk><name>x</name>
                   <trkseg><trkpt lat="43.25" lon="5.79"><ele> 412.5
                   </ele></trkpt><trkpt lat="43.26" lon="5.8"><ele/></trkpt></trkseg>
                   <trkseg><trkpt lon="5.81" lat="-43.27"><time>2024-01-01T00:00:00Z</time>
                   </trkpt></trkseg></trk></gpx>)",
                 true,
                 {{5.79, 43.25, 412.5}, {5.8, 43.26, std::nullopt}, {5.81, -43.27, std::nullopt}}},
        ReadCase{"Gpx10Route",
                 &ReadGpxTrack,
                 Gpx10 + R"(<rte><rtept lat="1" lon="2"><ele>3</ele></rtept>
                   <rtept lat="4" lon="5"/></rte></gpx>)",
                 true,
                 {{2, 1, 3}, {5, 4, std::nullopt}}},
        ReadCase{"GpxTrackBeforeRouteAndPrefixedNames",
                 &ReadGpxTrack,
                 R"(<g:gpx xmlns:g="http://www.topografix.com/GPX/1/1">
                   <g:rte><g:rtept lat="9" lon="9"/></g:rte>
                   <g:trk><g:trkseg><g:trkpt lat="1" lon="2"><g:ele>3</g:ele></g:trkpt>
                   </g:trkseg></g:trk></g:gpx>)",
                 true,
                 {{2, 1, 3}}},
        ReadCase{"CsvMetres",
                 &ReadCsvTrack,
                 "x,y\n0,0\n100,0.5\n",
                 false,
                 {{0, 0, std::nullopt}, {100, 0.5, std::nullopt}}},
        ReadCase{"CsvSemicolonsDecimalCommasCrLf",
                 &ReadCsvTrack,
                 "X;Y;Z\r\n1,5;2,5;3,5\r\n-4;5e2;\r\n",
                 false,
                 {{1.5, 2.5, 3.5}, {-4, 500, std::nullopt}}},
        ReadCase{
            "CsvHeightColumn", &ReadCsvTrack, "id,height,y,x\n1,12,2,3\n", false, {{3, 2, 12}}},
        ReadCase{"CsvDegreesAnyOrderAndCase",
                 &ReadCsvTrack,
                 "Longitude;Latitude;Altitude\n5,79;43,25;412\n",
                 true,
                 {{5.79, 43.25, 412}}},
        ReadCase{"CsvLatLonEleCommentsBlankLinesBom",
                 &ReadCsvTrack,
                 "\xEF\xBB\xBF# exported\n\n lat , lon , ele \n43.25,5.79,412\n\n# end\n"
                 "43.26,5.8,\n",
                 true,
                 {{5.79, 43.25, 412}, {5.8, 43.26, std::nullopt}}},
        ReadCase{"CsvQuotedFields",
                 &ReadCsvTrack,
                 "\"name\",\"lat\",\"lon\"\n\"turn 1, \"\"Signes\"\"\",\"43.25\",\"5.79\"\n",
                 true,
                 {{5.79, 43.25, std::nullopt}}},
        ReadCase{"CsvTabs", &ReadCsvTrack, "x\ty\n1,5\t2\n", false, {{1.5, 2, std::nullopt}}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A bad text and the exact one-line message its reader must give; these cases go through the named
// reader only, not through detection.
struct RefusalCase {
    const char* name;
    Reader reader;
    std::string text;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(TrackRefusalTest, SaysWhatIsWrongInOneLine) {
    const Expected<Track> track = GetParam().reader(GetParam().text);
    ASSERT_FALSE(track);
    EXPECT_EQ(track.error().message, GetParam().message);
}

// A JSON error names its line and column, or says a number is beyond double range. The top level
// must be an object with a type. A Polygon, or a Feature of a Point, holds no line. A
// FeatureCollection needs exactly one line feature, with empty ones counted. Positions are counted
// from 1, need numeric longitude and latitude, and are bound to latitude ±90, longitude ±180 and
// height -1000 to 9000 m.
INSTANTIATE_TEST_SUITE_P(
    GeoJson, TrackRefusalTest,
    testing::Values(
        RefusalCase{"NotJson", &ReadGeoJsonTrack, "{\"type\":\n  \"LineString\" x",
                    "not valid JSON (line 2, column 15)"},
        RefusalCase{"NumberTooLarge", &ReadGeoJsonTrack, "[1e400]",
                    "not valid JSON (a number is too large)"},
        RefusalCase{"NotAnObject", &ReadGeoJsonTrack, "[1, 2]",
                    "GeoJSON must be an object with a \"type\""},
        RefusalCase{"Polygon", &ReadGeoJsonTrack,
                    R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [0, 1], [0, 0]]]})",
                    "GeoJSON Polygon holds no line; a LineString or MultiLineString is needed"},
        RefusalCase{"FeatureOfAPoint", &ReadGeoJsonTrack,
                    R"({"type": "Feature", "geometry": {"type": "Point", "coordinates": [0, 0]}})",
                    "the Feature's geometry is Point, not a LineString or MultiLineString"},
        RefusalCase{"CollectionWithoutLine", &ReadGeoJsonTrack,
                    R"({"type": "FeatureCollection", "features": []})",
                    "the FeatureCollection holds no LineString or MultiLineString feature"},
        RefusalCase{"CollectionOfTwoLines", &ReadGeoJsonTrack,
                    R"({"type": "FeatureCollection", "features": [
                        {"type": "Feature", "geometry": {"type": "LineString", "coordinates": []}},
                        {"type": "Feature", "geometry": {"type": "MultiLineString",
                                                         "coordinates": []}}]})",
                    "the FeatureCollection holds 2 line features; keep only the one lap to "
                    "import"},
        RefusalCase{"NoCoordinates", &ReadGeoJsonTrack, R"({"type": "LineString"})",
                    "the LineString has no \"coordinates\" array"},
        RefusalCase{"PositionOfOneNumber", &ReadGeoJsonTrack,
                    R"({"type": "LineString", "coordinates": [[0, 0], [5]]})",
                    "position 2 is not [longitude, latitude] or [longitude, latitude, "
                    "elevation]"},
        RefusalCase{"PositionOfText", &ReadGeoJsonTrack,
                    R"({"type": "LineString", "coordinates": [["5", 43]]})",
                    "position 1 is not [longitude, latitude] or [longitude, latitude, "
                    "elevation]"},
        RefusalCase{"ElevationOfText", &ReadGeoJsonTrack,
                    R"({"type": "LineString", "coordinates": [[5, 43, "high"]]})",
                    "position 1 has an elevation that is not a number"},
        RefusalCase{"LatitudeOutOfRange", &ReadGeoJsonTrack,
                    R"({"type": "LineString", "coordinates": [[5, 43], [5, 95]]})",
                    "position 2: latitude 95 is out of range (-90 to 90)"},
        RefusalCase{"LongitudeOutOfRange", &ReadGeoJsonTrack,
                    R"({"type": "LineString", "coordinates": [[-180.5, 43]]})",
                    "position 1: longitude -180.5 is out of range (-180 to 180)"},
        RefusalCase{"ElevationOutOfRange", &ReadGeoJsonTrack,
                    R"({"type": "LineString", "coordinates": [[5, 43, 12000]]})",
                    "position 1: height 12000 is out of range (-1000 to 9000)"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Gpx, TrackRefusalTest,
    testing::Values(
        RefusalCase{"NotXml", &ReadGpxTrack, "<gpx>\n<trk>\n</gpx>",
                    "not valid XML (line 3): Start-end tags mismatch"},
        RefusalCase{"NotGpx", &ReadGpxTrack, "<kml><Document/></kml>",
                    "XML but not GPX (the root element is <kml>)"},
        RefusalCase{"NoPoints", &ReadGpxTrack,
                    Gpx11 + "<trk><trkseg/></trk><wpt lat='1' lon='2'/></gpx>",
                    "the GPX holds no track points (trk/trkseg/trkpt) and no route points "
                    "(rte/rtept)"},
        RefusalCase{"TwoTracks", &ReadGpxTrack,
                    Gpx11 + R"(<trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk>
                    <trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>)",
                    "the GPX holds 2 tracks with points; keep only the one lap to import"},
        RefusalCase{"NoLongitude", &ReadGpxTrack,
                    Gpx11 + "\n<trk><trkseg>\n<trkpt lat=\"1\"/></trkseg></trk></gpx>",
                    "line 4: <trkpt> needs lat and lon attributes in degrees"},
        RefusalCase{"LatitudeOfText", &ReadGpxTrack,
                    Gpx10 + "<rte><rtept lat=\"north\" lon=\"2\"/></rte></gpx>",
                    "line 2: <rtept> needs lat and lon attributes in degrees"},
        RefusalCase{"EleOfText", &ReadGpxTrack,
                    Gpx11 + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><ele>high</ele></trkpt>"
                            "</trkseg></trk></gpx>",
                    "line 2: <trkpt> has an <ele> that is not a number: \"high\""},
        RefusalCase{"LatitudeOutOfRange", &ReadGpxTrack,
                    Gpx11 + "<trk><trkseg><trkpt lat=\"-90.5\" lon=\"2\"/></trkseg></trk></gpx>",
                    "line 2: <trkpt>: latitude -90.5 is out of range (-90 to 90)"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Csv, TrackRefusalTest,
    testing::Values(
        RefusalCase{"NoNamedColumns", &ReadCsvTrack, "a,b,c\n1,2,3\n",
                    "the CSV header names no x,y or lat,lon columns (it names: a, b, c)"},
        RefusalCase{"OnlyLatitude", &ReadCsvTrack, "lat;ele\n1;2\n",
                    "the CSV header names no x,y or lat,lon columns (it names: lat, ele)"},
        RefusalCase{"NoHeader", &ReadCsvTrack, "# nothing\n\n",
                    "the CSV has no header line naming its columns"},
        RefusalCase{"ColumnTwice", &ReadCsvTrack, "x,y,X\n1,2,3\n",
                    "the CSV header names the column x twice"},
        RefusalCase{"MissingValue", &ReadCsvTrack, "x,y\n1,2\n3\n", "line 3 has no value for y"},
        RefusalCase{"NotANumber", &ReadCsvTrack, "lat,lon\n\n43.2,east\n",
                    "line 3: lon \"east\" is not a number"},
        RefusalCase{"DecimalCommaBetweenCommas", &ReadCsvTrack, "x,y,z\n1,2,3,5\n1,2,\"3,5\"\n",
                    "line 3: z \"3,5\" is not a number"},
        RefusalCase{"HeightOutOfRange", &ReadCsvTrack, "x;y;z\n1;2;-1500\n",
                    "line 2: height -1500 is out of range (-1000 to 9000)"},
        RefusalCase{"MetresOutOfRange", &ReadCsvTrack, "x;y\n1e9;2\n",
                    "line 2: x 1000000000 is out of range (-10000000 to 10000000)"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Detection looks only at the content. Leading whitespace and a byte-order mark are passed over;
// an opening brace means GeoJSON, an XML start with gpx means GPX, and separated columns after a
// comment line mean CSV. Plain words, control bytes and empty text are not recognised.
TEST(TrackFormatTest, ContentDecides) {
    EXPECT_EQ(DetectTrackFormat("  \n{\"type\": 1}"), TrackFormat::GeoJson);
    EXPECT_EQ(DetectTrackFormat("\xEF\xBB\xBF<?xml version=\"1.0\"?><gpx/>"), TrackFormat::Gpx);
    EXPECT_EQ(DetectTrackFormat("# comment\nx;y\n"), TrackFormat::Csv);
    EXPECT_EQ(DetectTrackFormat("just words\n"), std::nullopt);
    EXPECT_EQ(DetectTrackFormat(std::string("\0\1,\2", 4)), std::nullopt);
    EXPECT_EQ(DetectTrackFormat(""), std::nullopt);
}

TEST(TrackFormatTest, Utf16GpxIsRead) {
    const std::string ascii = R"(<gpx><trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>)";
    // FF FE followed by each ASCII byte and a zero byte is little-endian UTF-16, which ReadTrack
    // must decode before it can detect GPX.
    std::string utf16 = "\xFF\xFE";
    for (const char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    const Expected<Track> track = ReadTrack(utf16);
    ASSERT_TRUE(track) << track.error().message;
    EXPECT_EQ(track.value().format, TrackFormat::Gpx);
    ASSERT_EQ(track.value().points.size(), 1U);
    // y is the latitude, 1.
    EXPECT_EQ(track.value().points[0].y, 1);
}

TEST(TrackFormatTest, UnusableTextIsRefused) {
    // Empty or whitespace-only text and text of no known format, including the opening bytes of a
    // PNG file, are refused with "is empty" or with a message starting "unknown format: ".
    for (const std::string text : {"", " \r\n\t", "plain words", "\x89PNG\r\n\x1a\n"}) {
        SCOPED_TRACE(text);
        const Expected<Track> track = ReadTrack(text);
        ASSERT_FALSE(track);
        EXPECT_TRUE(track.error().message == "is empty" ||
                    track.error().message.starts_with("unknown format: "))
            << track.error().message;
    }
}

TEST(TrackFileTest, NamesTheFileAndReadsByContentWhateverTheExtension) {
    const TempDir dir;
    // The file is named .gpx but holds GeoJSON, and the content wins over the extension.
    const auto geojson = dir.write("lap.gpx", R"({"type": "LineString", "coordinates": [[1, 2]]})");
    const Expected<Track> track = ReadTrackFile(geojson);
    ASSERT_TRUE(track) << track.error().message;
    EXPECT_EQ(track.value().format, TrackFormat::GeoJson);

    const auto bad = dir.write("lap.csv", "lat,lon\n1,x\n");
    const Expected<Track> refused = ReadTrackFile(bad);
    ASSERT_FALSE(refused);
    // The reader's own error is kept whole after the prefix naming the file's path.
    EXPECT_EQ(refused.error().message,
              "track file \"" + bad.string() + "\": line 2: lon \"x\" is not a number");

    const auto missing = dir.path() / "missing.gpx";
    // A missing path and a directory each get their own cannot-be-opened reason after the same
    // prefix.
    EXPECT_EQ(ReadTrackFile(missing).error().message,
              "track file \"" + missing.string() + "\": cannot be opened: no such file");
    EXPECT_EQ(ReadTrackFile(dir.path()).error().message,
              "track file \"" + dir.path().string() + "\": cannot be opened: it is a directory");
}

} // namespace
} // namespace korlan
