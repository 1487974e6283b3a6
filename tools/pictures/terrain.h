#pragma once

#include "valuenoise.h"

#include <QPointF>
#include <QVector3D>

#include <vector>

namespace korlan::pictures {

// The countryside around a circuit as seen from the air: wooded hills, scrub, vineyards and
// fields in parcels, mown grass along the track, and a height field that passes through the
// circuit's own heights.
class Terrain {
public:
    // The circuit's points: x and y in metres, z the height in metres.
    explicit Terrain(std::vector<QVector3D> circuit);

    // Ground colour before shading, components 0 to 255.
    [[nodiscard]] QVector3D CoverAt(QPointF metres) const;
    [[nodiscard]] double HeightAt(QPointF metres) const;
    [[nodiscard]] double DistanceToTrack(QPointF metres) const;

private:
    [[nodiscard]] QVector3D ParcelCover(QPointF metres) const;

    std::vector<QVector3D> circuit_;
    ValueNoise hills_{7};
    ValueNoise parcels_{11};
    ValueNoise grain_{23};
};

} // namespace korlan::pictures
