#include "carscene.h"

#include <algorithm>
#include <cmath>

namespace korlan::pictures {

namespace {

// A lower bound of the distance to an ellipsoid (exact on the axes, safe elsewhere).
float Ellipsoid(const QVector3D& point, const QVector3D& centre, const QVector3D& radii) {
    const QVector3D local = point - centre;
    const float k0 = (local / radii).length();
    const float k1 = (local / (radii * radii)).length();
    return k1 > 0.0F ? k0 * (k0 - 1.0F) / k1 : -std::min({radii.x(), radii.y(), radii.z()});
}

// A cone with rounded ends of radius r1 at a and r2 at b (exact).
float RoundCone(const QVector3D& point, const QVector3D& a, const QVector3D& b, float r1,
                float r2) {
    const QVector3D ba = b - a;
    const float l2 = QVector3D::dotProduct(ba, ba);
    const float rr = r1 - r2;
    const float a2 = l2 - rr * rr;
    const float il2 = 1.0F / l2;
    const QVector3D pa = point - a;
    const float y = QVector3D::dotProduct(pa, ba);
    const float z = y - l2;
    const QVector3D side = pa * l2 - ba * y;
    const float x2 = QVector3D::dotProduct(side, side);
    const float y2 = y * y * l2;
    const float z2 = z * z * l2;
    const float k = std::copysign(rr * rr * x2, rr);
    if (std::copysign(a2 * z2, z) > k) {
        return std::sqrt(x2 + z2) * il2 - r2;
    }
    if (std::copysign(a2 * y2, y) < k) {
        return std::sqrt(x2 + y2) * il2 - r1;
    }
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r1;
}

// Joins two shapes with a fillet of size k.
float SmoothUnion(float a, float b, float k) {
    const float h = std::max(k - std::abs(a - b), 0.0F) / k;
    return std::min(a, b) - h * h * k * 0.25F;
}

// A tyre standing upright, rolling along x.
float Tyre(const QVector3D& point, const QVector3D& centre, float radius, float thickness) {
    const QVector3D local = point - centre;
    const float ring = std::hypot(local.x(), local.y()) - radius;
    return std::hypot(ring, local.z()) - thickness;
}

constexpr float FrontAxle = 0.72F;
constexpr float RearAxle = -1.02F;
// The tail is narrower than it is tall.
constexpr float TailNarrowing = 0.75F;
constexpr float FrontTrack = 0.37F;
constexpr float WheelRadius = 0.21F;

} // namespace

float CarScene::Hull(const QVector3D& point) {
    // A long body with its widest point ahead of the driver, drawn out into a slim tail.
    // A rounded front drawn out into a long tapering tail, leaning forward a little so the
    // nose sits lower than the tail.
    const QVector3D leaning(point.x(), point.y() + 0.05F * point.x(), point.z());
    const float front = Ellipsoid(leaning, {0.35F, 0.36F, 0.0F}, {1.10F, 0.25F, 0.32F});
    const QVector3D narrowed(leaning.x(), leaning.y(), leaning.z() / TailNarrowing);
    const float tail =
        RoundCone(narrowed, {0.2F, 0.38F, 0.0F}, {-1.55F, 0.44F, 0.0F}, 0.24F, 0.04F) *
        TailNarrowing;
    float hull = SmoothUnion(front, tail, 0.30F);
    // Fairings over the front wheels, blended into the hull's flanks.
    for (const float side : {-1.0F, 1.0F}) {
        const float fairing =
            Ellipsoid(point, {FrontAxle - 0.04F, 0.28F, side * FrontTrack}, {0.52F, 0.20F, 0.085F});
        hull = SmoothUnion(hull, fairing, 0.20F);
    }
    // A fin over the rear wheel.
    const float fin = Ellipsoid(point, {RearAxle, 0.30F, 0.0F}, {0.36F, 0.23F, 0.07F});
    return SmoothUnion(hull, fin, 0.12F);
}

float CarScene::Canopy(const QVector3D& point) {
    return Ellipsoid(point, {0.28F, 0.55F, 0.0F}, {0.58F, 0.21F, 0.21F});
}

float CarScene::Tyres(const QVector3D& point) {
    float tyres = Tyre(point, {RearAxle, WheelRadius, 0.0F}, WheelRadius - 0.035F, 0.035F);
    for (const float side : {-1.0F, 1.0F}) {
        tyres = std::min(tyres, Tyre(point, {FrontAxle, WheelRadius, side * FrontTrack},
                                     WheelRadius - 0.035F, 0.035F));
    }
    return tyres;
}

float CarScene::Distance(const QVector3D& point) {
    return std::min({Hull(point), Canopy(point), Tyres(point)});
}

QVector3D CarScene::Normal(const QVector3D& point) {
    constexpr float Step = 0.002F;
    const QVector3D dx(Step, 0.0F, 0.0F);
    const QVector3D dy(0.0F, Step, 0.0F);
    const QVector3D dz(0.0F, 0.0F, Step);
    return QVector3D(Distance(point + dx) - Distance(point - dx),
                     Distance(point + dy) - Distance(point - dy),
                     Distance(point + dz) - Distance(point - dz))
        .normalized();
}

CarSurface CarScene::SurfaceAt(const QVector3D& point) {
    const float hull = Hull(point);
    const float canopy = Canopy(point);
    const float tyres = Tyres(point);
    if (tyres < hull && tyres < canopy) {
        return CarSurface::Tyre;
    }
    if (canopy < hull) {
        return CarSurface::Glass;
    }
    // Two bands of colour along each flank, from the nose to the tail.
    if (std::abs(point.z()) > 0.12F) {
        if (point.y() > 0.345F && point.y() < 0.375F) {
            return CarSurface::BlueStripe;
        }
        if (point.y() > 0.295F && point.y() < 0.315F) {
            return CarSurface::RedStripe;
        }
    }
    return CarSurface::Paint;
}

bool CarScene::Bounds(const QVector3D& origin, const QVector3D& direction, float& enter,
                      float& leave) {
    const QVector3D low(-1.70F, -0.01F, -0.52F);
    const QVector3D high(1.50F, 0.80F, 0.52F);
    enter = 0.0F;
    leave = 1.0e6F;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = origin[axis];
        const float step = direction[axis];
        if (std::abs(step) < 1.0e-9F) {
            if (start < low[axis] || start > high[axis]) {
                return false;
            }
            continue;
        }
        float near = (low[axis] - start) / step;
        float far = (high[axis] - start) / step;
        if (near > far) {
            std::swap(near, far);
        }
        enter = std::max(enter, near);
        leave = std::min(leave, far);
    }
    return enter <= leave;
}

} // namespace korlan::pictures
