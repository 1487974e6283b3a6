#pragma once

#include <QVector3D>

namespace korlan::pictures {

// The parts of the car that look different.
enum class CarSurface { Paint, BlueStripe, RedStripe, Glass, Tyre };

// A single-seat economy racer modelled as a distance field, in metres: nose towards +x, up +y,
// the ground at y = 0. A long white teardrop hull with a bubble canopy, two front wheels in
// fairings on the sides and one rear wheel under a fin, only the bottoms of the tyres showing.
class CarScene {
public:
    // Distance from a point to the car's surface (negative inside); never more than the true
    // distance, so a ray may step that far.
    [[nodiscard]] static float Distance(const QVector3D& point);
    [[nodiscard]] static QVector3D Normal(const QVector3D& point);
    [[nodiscard]] static CarSurface SurfaceAt(const QVector3D& point);
    // Whether a ray comes near the car at all, and over which stretch of it.
    [[nodiscard]] static bool Bounds(const QVector3D& origin, const QVector3D& direction,
                                     float& enter, float& leave);

private:
    [[nodiscard]] static float Hull(const QVector3D& point);
    [[nodiscard]] static float Canopy(const QVector3D& point);
    [[nodiscard]] static float Tyres(const QVector3D& point);
};

} // namespace korlan::pictures
