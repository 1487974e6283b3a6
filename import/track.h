#pragma once

#include "trackformat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korlan {

// One recorded position: geographic (degrees) or on a plane (metres), as the file gives it.
struct TrackPoint {
    double x = 0.0;               // longitude in degrees, or metres east
    double y = 0.0;               // latitude in degrees, or metres north
    std::optional<double> height; // metres
};

// A track as read from a file, in recorded order.
struct Track {
    TrackFormat format = TrackFormat::GeoJson;
    bool geographic = true;
    std::vector<TrackPoint> points;
    // Where each further part of a track recorded in parts begins (indices into `points`); empty
    // for a track of one part.
    std::vector<std::size_t> partStarts;
};

// The ranges a usable position keeps to: latitude and longitude on the globe, a height between
// a deep valley and a high pass, and plane coordinates of at most 10,000 km.
inline constexpr double LowestHeight = -1000.0;
inline constexpr double HighestHeight = 9000.0;
inline constexpr double LargestMetres = 1.0e7;

// Why a point cannot be used, or nothing: "latitude 95 is out of range (-90 to 90)".
std::optional<std::string> PositionProblem(const TrackPoint& point, bool geographic);

// A decimal number as files write it ("12", "-4.5", "1.2e3", "+7"), blanks around allowed;
// nothing for any other text, and for infinities and NaN.
std::optional<double> NumberFrom(std::string_view text);

// A number for a message: at most 10 significant digits, no exponent for ordinary sizes.
std::string ShortNumber(double value);

// Metres for a message, to the centimetre: "5842.31 m".
std::string MetresText(double metres);

// `text` cut to `count` characters with "..." when longer, and control characters written as
// \xNN, so that a message quoting a file stays one short line.
std::string Shortened(std::string_view text, std::size_t count = 40);

} // namespace korlan
