/*
 * Projects a track's longitudes and latitudes to metres on a plane centred on the track. CentreOf
 * finds the mean position, and ToLocalMetres projects the centre and every point with the central
 * meridian through that mean, then subtracts the centre's coordinates.
 */
#include "localmetres.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/Math.hpp>
#include <GeographicLib/TransverseMercator.hpp>

namespace korlan {

namespace {

struct Centre {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The middle of the track's latitudes and longitudes; longitudes are taken as differences from
// the first one so that a track across the 180th meridian has its centre on it.
Centre CentreOf(const std::vector<TrackPoint>& points) {
    if (points.empty()) {
        return {};
    }
    const double reference = points.front().x;
    double latitudes = 0.0;
    double offsets = 0.0;
    for (const TrackPoint& point : points) {
        latitudes += point.y;
        // AngDiff keeps the sum from jumping at 180 degrees: points at 179 and -179 give offsets 0
        // and 2, a mean of 1, and a centre longitude of 180.
        offsets += GeographicLib::Math::AngDiff(reference, point.x);
    }
    const auto count = static_cast<double>(points.size());
    return {latitudes / count, GeographicLib::Math::AngNormalize(reference + offsets / count)};
}

} // namespace

std::vector<PlanePoint> ToLocalMetres(const Track& track) {
    std::vector<PlanePoint> plane;
    plane.reserve(track.points.size());
    if (!track.geographic) {
        for (const TrackPoint& point : track.points) {
            plane.push_back({point.x, point.y, point.height});
        }
        return plane;
    }
    const Centre centre = CentreOf(track.points);
    const GeographicLib::TransverseMercator projection(GeographicLib::Constants::WGS84_a(),
                                                       GeographicLib::Constants::WGS84_f(), 1.0);
    double centreX = 0.0;
    double centreY = 0.0;
    // On its own central meridian the centre projects to x 0; subtracting its northing as well
    // puts the centre at the plane's origin.
    projection.Forward(centre.longitude, centre.latitude, centre.longitude, centreX, centreY);
    for (const TrackPoint& point : track.points) {
        double x = 0.0;
        double y = 0.0;
        projection.Forward(centre.longitude, point.y, point.x, x, y);
        plane.push_back({x - centreX, y - centreY, point.height});
    }
    return plane;
}

} // namespace korlan
