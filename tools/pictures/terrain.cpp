/*
 * Works out ground colour and height for an aerial picture from the circuit's points and three
 * seeded noise sources. HeightAt blends an inverse-square weighted average of the circuit heights
 * with fractal hills that fade in between 25 and 180 metres from the track. CoverAt blends mown
 * grass near the track into ParcelCover, which warps the position, rotates it onto a grid of
 * parcels whose columns shift per row, and picks woods, a hedge or one of five land covers from
 * per-cell values. Results depend only on the position and the fixed seeds.
 */
#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace korlan::pictures {

namespace {

QVector3D Rgb(int red, int green, int blue) {
    return {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
}

// Returns 0 below edge0, 1 above edge1 and an eased blend between: SmoothStep(25, 180, 102.5) has
// t = 0.5 and gives 0.5.
double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

QVector3D Mix(const QVector3D& a, const QVector3D& b, double t) {
    return a + (b - a) * static_cast<float>(t);
}

// Projects the point onto the segment and clamps the projection to its ends; a zero-length segment
// measures to its start point.
double SegmentDistance(QPointF point, QPointF from, QPointF to) {
    const QPointF along = to - from;
    const double lengthSquared = QPointF::dotProduct(along, along);
    double t = 0.0;
    if (lengthSquared > 0.0) {
        t = std::clamp(QPointF::dotProduct(point - from, along) / lengthSquared, 0.0, 1.0);
    }
    const QPointF nearest = from + along * t;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

// Parcels: a grid turned a little off north, each row shifted by its own amount.
constexpr double ParcelAngle = 0.3;
constexpr double ParcelWidth = 150.0;
constexpr double ParcelDepth = 95.0;
constexpr double HedgeWidth = 3.0;
constexpr double VineRowSpacing = 7.0;

} // namespace

Terrain::Terrain(std::vector<QVector3D> circuit) : circuit_(std::move(circuit)) {}

// The modulo adds the segment from the last point back to the first. With no points the result
// stays the largest double, so HeightAt gives bare hills and CoverAt gives parcels only.
double Terrain::DistanceToTrack(QPointF metres) const {
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < circuit_.size(); ++i) {
        const QVector3D& from = circuit_[i];
        const QVector3D& to = circuit_[(i + 1) % circuit_.size()];
        nearest = std::min(nearest, SegmentDistance(metres, from.toPointF(), to.toPointF()));
    }
    return nearest;
}

double Terrain::HeightAt(QPointF metres) const {
    // Near the track the ground follows the surveyed heights; further out it rolls into hills.
    double weighted = 0.0;
    double weights = 0.0;
    for (const QVector3D& point : circuit_) {
        const double dx = metres.x() - point.x();
        const double dy = metres.y() - point.y();
        // The 400 (20 metres squared) keeps the weight finite on a surveyed point: weight is 1/400
        // there and 1/800 at 20 metres.
        const double weight = 1.0 / (dx * dx + dy * dy + 400.0);
        weighted += weight * point.z();
        weights += weight;
    }
    const double surveyed = weights > 0.0 ? weighted / weights : 0.0;
    // Fractal lies in [0, 1], so the hills add -30 to +30 metres.
    const double hills = (hills_.Fractal(metres.x() / 320.0, metres.y() / 320.0, 4) - 0.5) * 60.0;
    return surveyed + hills * SmoothStep(25.0, 180.0, DistanceToTrack(metres));
}

QVector3D Terrain::ParcelCover(QPointF metres) const {
    // Boundaries wander a little, as hedges and woods do.
    const double warpX = (grain_.Fractal(metres.x() / 180.0, metres.y() / 180.0, 3) - 0.5) * 24.0;
    const double warpY =
        (grain_.Fractal(metres.x() / 180.0 + 40.0, metres.y() / 180.0, 3) - 0.5) * 24.0;
    const double wx = metres.x() + warpX;
    const double wy = metres.y() + warpY;
    // Rotates the warped position by ParcelAngle radians into the parcel grid's own axes.
    const double across = wx * std::cos(ParcelAngle) + wy * std::sin(ParcelAngle);
    const double along = -wx * std::sin(ParcelAngle) + wy * std::cos(ParcelAngle);
    const double rowPosition = along / ParcelDepth;
    const auto row = static_cast<std::int64_t>(std::floor(rowPosition));
    // Each row's columns are offset by a per-row fraction of ParcelWidth, so column edges do not
    // line up from row to row.
    const double columnPosition = (across + parcels_.Cell(row, -1) * ParcelWidth) / ParcelWidth;
    const auto column = static_cast<std::int64_t>(std::floor(columnPosition));
    const double kind = parcels_.Cell(column, row);
    // A cell far off in the column numbering gives each parcel a brightness of 0.92 to 1.08, apart
    // from its kind.
    const auto tone = static_cast<float>(0.92 + 0.16 * parcels_.Cell(column + 1000, row));
    const double grain = grain_.Fractal(metres.x() / 9.0, metres.y() / 9.0, 3);
    const double mottle = grain_.Fractal(metres.x() / 40.0 + 7.0, metres.y() / 40.0, 3);

    // Wooded hilltops, whatever the parcels below them.
    const double woods = hills_.Fractal(metres.x() / 520.0 + 3.0, metres.y() / 520.0, 3);
    // Woods cover the hilltops where the woods noise, nudged by up to 0.04 either way by grain,
    // passes 0.60, and whole parcels whose kind is below 0.30.
    if (woods + 0.08 * (grain - 0.5) > 0.60 || kind < 0.30) {
        const auto crowns = static_cast<float>(0.65 + 0.7 * grain);
        return Rgb(46, 68, 36) * crowns * tone;
    }

    // The position inside the parcel in metres; a hedged parcel draws its hedge only along its two
    // low edges, and its neighbours draw the other two.
    const double inRow = (rowPosition - static_cast<double>(row)) * ParcelDepth;
    const double inColumn = (columnPosition - static_cast<double>(column)) * ParcelWidth;
    const bool hedged = parcels_.Cell(column, row + 5000) < 0.55;
    if (hedged && (inRow < HedgeWidth || inColumn < HedgeWidth)) {
        return Rgb(58, 78, 40) * static_cast<float>(0.8 + 0.4 * grain);
    }

    // Kind bands: below 0.30 woods, then garrigue to 0.56, vineyard to 0.70, dry grass to 0.83,
    // green field to 0.93, and ploughed land above.
    if (kind < 0.56) { // garrigue: low scrub with bushes and pale stone
        QVector3D scrub = Mix(Rgb(118, 116, 74), Rgb(74, 90, 50), SmoothStep(0.45, 0.7, mottle));
        scrub = Mix(scrub, Rgb(188, 178, 150), SmoothStep(0.72, 0.8, grain));
        return scrub * tone;
    }
    if (kind < 0.70) { // vineyard: rows of vines on pale soil
        // One sine period per VineRowSpacing along the parcel rows draws vine rows 7 metres apart.
        const double wave = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * along / VineRowSpacing);
        return Mix(Rgb(180, 154, 112), Rgb(88, 104, 54), wave) * tone;
    }
    if (kind < 0.83) { // dry grass
        return Mix(Rgb(178, 166, 116), Rgb(150, 140, 92), mottle) * tone;
    }
    if (kind < 0.93) { // green field
        return Mix(Rgb(116, 140, 74), Rgb(96, 124, 60), grain) * tone;
    }
    // ploughed field with faint furrows
    const double furrows = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * across / 5.0);
    return Mix(Rgb(150, 126, 98), Rgb(132, 110, 86), furrows) * tone;
}

QVector3D Terrain::CoverAt(QPointF metres) const {
    const double trackDistance = DistanceToTrack(metres);
    const QVector3D parcel = ParcelCover(metres);
    // Mown grass along the track.
    const double grain = grain_.Fractal(metres.x() / 12.0 + 90.0, metres.y() / 12.0, 3);
    const QVector3D lawn = Mix(Rgb(100, 126, 64), Rgb(84, 110, 54), grain);
    // The lawn reaches 12 to 28 metres from the track and fades into parcel cover over the next
    // 12: with lawnWidth 20 it is pure lawn at 20 metres and pure parcel at 32.
    const double lawnWidth =
        12.0 + 16.0 * grain_.Fractal(metres.x() / 60.0, metres.y() / 60.0 + 30.0, 2);
    return Mix(lawn, parcel, SmoothStep(lawnWidth, lawnWidth + 12.0, trackDistance));
}

} // namespace korlan::pictures
