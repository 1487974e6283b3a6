/*
 * Renders the car picture by ray tracing from a fixed eye. PaintCar casts a 3 x 3 grid of rays per
 * pixel, and Trace sends each ray into the car's distance field from CarScene, onto flat ground at
 * y = 0, or into the sky. Car hits get sun, sky and ground light, a Fresnel blend with the
 * reflected sky, and a highlight. Ground hits get a procedural track pattern, a soft shadow and
 * occlusion from the car, and distance haze. Each sample is turned into a screen level before
 * averaging, so a pixel is the rounded mean of nine screen levels.
 */
#include "carpicture.h"

#include "carscene.h"
#include "valuenoise.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korlan::pictures {

namespace {

// Rays per pixel along each axis; their mean smooths the edges.
constexpr int Samples = 3;

// The camera stands by the track, ahead of the car and to its right, at eye height.
const QVector3D Eye(3.85F, 1.30F, 2.65F);
const QVector3D LookAt(-0.15F, 0.50F, -0.1F);
// 29 degrees, in radians.
constexpr float VerticalView = 29.0F * std::numbers::pi_v<float> / 180.0F;

// Normalised because its dot products with unit normals and directions are used as cosines.
const QVector3D Sun = QVector3D(0.55F, 0.72F, 0.50F).normalized();
const QVector3D SunLight(1.9F, 1.78F, 1.58F);
const QVector3D SkyLight(0.32F, 0.40F, 0.58F);
const QVector3D GroundLight(0.10F, 0.10F, 0.09F);

// Across the track (z): the white line beside the car, the far edge with its kerb, then grass.
constexpr float NearLineFrom = 1.45F;
constexpr float NearLineTo = 1.58F;
constexpr float FarLineFrom = -8.45F;
constexpr float FarLineTo = -8.30F;
constexpr float GrassFrom = -9.25F;

const ValueNoise Texture(41);
const ValueNoise Clouds(43);
const ValueNoise Treeline(47);

QVector3D Mix(const QVector3D& a, const QVector3D& b, float t) {
    return a + (b - a) * t;
}

// Needs edge0 != edge1, or the division is by zero. For example, SmoothStep(0, 1, 0.5) gives 0.5.
float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

QVector3D Reflect(const QVector3D& direction, const QVector3D& normal) {
    return direction - 2.0F * QVector3D::dotProduct(direction, normal) * normal;
}

// Sky with a few clouds, over a line of pine trees and hazy hills on the horizon.
QVector3D Sky(const QVector3D& direction) {
    const float elevation = direction.y();
    const float azimuth = std::atan2(direction.z(), direction.x());
    const float height = std::max(elevation, 0.0F);
    // The blend factor passes 1 above an elevation of about 0.46 (0.46^0.6 * 1.6 ≈ 1), so Mix
    // extrapolates beyond the deep blue there.
    QVector3D sky = Mix(QVector3D(0.42F, 0.52F, 0.68F), QVector3D(0.06F, 0.15F, 0.40F),
                        std::pow(height, 0.6F) * 1.6F);
    if (elevation > 0.0F) {
        // Projects the direction onto a plane overhead; the 0.05 keeps the division finite near
        // the horizon.
        const float u = direction.x() / (elevation + 0.05F);
        const float v = direction.z() / (elevation + 0.05F);
        const float cover =
            SmoothStep(0.52F, 0.78F, static_cast<float>(Clouds.Fractal(u * 0.9, v * 0.9, 5)));
        const QVector3D cloud = Mix(QVector3D(0.55F, 0.57F, 0.62F), QVector3D(0.95F, 0.94F, 0.92F),
                                    SmoothStep(0.0F, 0.5F, QVector3D::dotProduct(direction, Sun)));
        // Clouds fade out between elevations 0.02 and 0.12, so they never touch the horizon line.
        sky = Mix(sky, cloud, cover * SmoothStep(0.02F, 0.12F, elevation));
    }
    const float hills =
        0.045F + 0.03F * static_cast<float>(Treeline.Fractal(azimuth * 3.0, 0.5, 3));
    if (elevation < hills) {
        sky = Mix(sky, QVector3D(0.30F, 0.36F, 0.46F), 0.8F);
    }
    const float trees =
        0.010F + 0.014F * static_cast<float>(Treeline.Fractal(azimuth * 40.0, 3.5, 4));
    // Checked after the hills and replacing the colour outright rather than mixing, so the trees
    // stand in front of the hills.
    if (elevation < trees) {
        sky = QVector3D(0.025F, 0.045F, 0.025F) *
              (0.7F +
               0.6F * static_cast<float>(Treeline.Fractal(azimuth * 300.0, elevation * 300.0, 2)));
    }
    return sky;
}

// How much of the sun reaches a point past the car: 0 in full shadow, soft at the edges.
float SunReach(const QVector3D& point) {
    // Marches from the point towards the sun through the car's bounding box, for at most 64 steps.
    // The ratio 10 * distance / travelled darkens near misses into a penumbra; for example,
    // passing 0.02 m from the car after 0.5 m gives a reach of 0.4. The march starts at least 0.01
    // m out so it does not stop on the surface it left.
    float enter = 0.0F;
    float leave = 0.0F;
    if (!CarScene::Bounds(point, Sun, enter, leave)) {
        return 1.0F;
    }
    float reach = 1.0F;
    float travelled = std::max(enter, 0.01F);
    for (int step = 0; step < 64 && travelled < leave; ++step) {
        const float distance = CarScene::Distance(point + Sun * travelled);
        if (distance < 0.0005F) {
            return 0.0F;
        }
        reach = std::min(reach, 10.0F * distance / travelled);
        travelled += std::clamp(distance, 0.01F, 0.2F);
    }
    return std::clamp(reach, 0.0F, 1.0F);
}

// Darkening of the ground close under the car, where little sky reaches.
float GroundOcclusion(const QVector3D& point) {
    // Probes 0.12 m above the ground. A clearance of 0 gives 0.35, and a clearance of 0.35 m or
    // more gives full sky light.
    const float clearance = CarScene::Distance(point + QVector3D(0.0F, 0.12F, 0.0F));
    return std::clamp(0.35F + 0.65F * clearance / 0.35F, 0.0F, 1.0F);
}

QVector3D GroundColour(const QVector3D& point) {
    const double x = point.x();
    const double z = point.z();
    // A float copy for comparisons against the float constants; the doubles feed the noise.
    const float z32 = point.z();
    if (z32 < GrassFrom) {
        const auto blades = static_cast<float>(Texture.Fractal(x * 1.5, z * 1.5, 4));
        return Mix(QVector3D(0.016F, 0.024F, 0.010F), QVector3D(0.040F, 0.046F, 0.020F), blades);
    }
    if ((z32 > NearLineFrom && z32 < NearLineTo) || (z32 > FarLineFrom && z32 < FarLineTo)) {
        return QVector3D(0.62F, 0.62F, 0.60F) *
               (0.85F + 0.3F * static_cast<float>(Texture.At(x * 8.0, z * 8.0)));
    }
    if (z32 < FarLineFrom) { // the kerb, in red and white blocks
        // Blocks are 1.2 m long. For negative x the remainder is -1 rather than 1, which is still
        // not 0, so the colours keep alternating across x = 0.
        const bool red = static_cast<int>(std::floor(x / 1.2)) % 2 == 0;
        return red ? QVector3D(0.45F, 0.03F, 0.02F) : QVector3D(0.60F, 0.60F, 0.58F);
    }
    // Asphalt: mottled, with light stones, and darker where the tyres run.
    const auto mottle = static_cast<float>(Texture.Fractal(x * 0.7, z * 0.7, 4));
    const auto grain =
        static_cast<float>(Texture.Cell(static_cast<std::int64_t>(std::floor(x * 40.0)),
                                        static_cast<std::int64_t>(std::floor(z * 40.0))));
    // About one grain cell in ten gets the lighter stone boost.
    float albedo = 0.05F + 0.04F * mottle + (grain > 0.9F ? 0.02F : 0.0F);
    // Two Gaussian bands, centred at z = -0.1 and z = -4.0, darken the asphalt by up to 25% where
    // tyres run.
    const float worn = std::exp(-std::pow((z32 + 0.1F) / 0.5F, 2.0F)) +
                       std::exp(-std::pow((z32 + 4.0F) / 0.6F, 2.0F));
    albedo *= 1.0F - 0.25F * worn;
    return {albedo, albedo, albedo * 1.05F};
}

QVector3D ShadeGround(const QVector3D& point) {
    const QVector3D albedo = GroundColour(point);
    // Sun.y is the cosine against the ground's upward normal.
    const float sun = Sun.y() * SunReach(point);
    const QVector3D colour = albedo * (SunLight * sun + SkyLight * GroundOcclusion(point));
    // Haze towards the horizon.
    const float distance = (point - Eye).length();
    // Haze ramps in between 20 m and 220 m from the eye and never covers more than 60%.
    return Mix(colour, QVector3D(0.30F, 0.38F, 0.50F), SmoothStep(20.0F, 220.0F, distance) * 0.6F);
}

QVector3D ShadeCar(const QVector3D& point, const QVector3D& direction) {
    const QVector3D normal = CarScene::Normal(point);
    const CarSurface surface = CarScene::SurfaceAt(point);
    QVector3D albedo(0.82F, 0.82F, 0.80F);
    float gloss = 0.05F;
    float shininess = 80.0F;
    switch (surface) {
    case CarSurface::Paint:
        break;
    case CarSurface::BlueStripe:
        albedo = QVector3D(0.02F, 0.07F, 0.40F);
        break;
    case CarSurface::RedStripe:
        albedo = QVector3D(0.50F, 0.03F, 0.03F);
        break;
    case CarSurface::Glass:
        albedo = QVector3D(0.01F, 0.012F, 0.015F);
        gloss = 0.10F;
        shininess = 300.0F;
        break;
    case CarSurface::Tyre:
        albedo = QVector3D(0.025F, 0.025F, 0.025F);
        gloss = 0.01F;
        shininess = 10.0F;
        break;
    }
    const float facing = std::max(QVector3D::dotProduct(normal, Sun), 0.0F);
    // Starts the shadow march 4 mm off the surface along the normal so it begins outside the car.
    // Faces turned away from the sun skip the march.
    const float sunReach = facing > 0.0F ? SunReach(point + normal * 0.004F) : 0.0F;
    // A normal pointing straight up takes all sky light; one pointing straight down takes all
    // ground light.
    const float skyShare = 0.5F + 0.5F * normal.y();
    QVector3D colour = albedo * (SunLight * facing * sunReach + SkyLight * skyShare +
                                 GroundLight * (1.0F - skyShare));

    const QVector3D reflected = Reflect(direction, normal);
    const float cosine = std::max(-QVector3D::dotProduct(direction, normal), 0.0F);
    // Schlick's approximation: reflectance rises from gloss at head-on view to 1 at grazing
    // angles.
    const float fresnel = gloss + (1.0F - gloss) * std::pow(1.0F - cosine, 5.0F);
    const QVector3D mirrored =
        reflected.y() > 0.0F ? Sky(reflected) : QVector3D(0.07F, 0.07F, 0.07F);
    colour = Mix(colour, mirrored, fresnel * (surface == CarSurface::Tyre ? 0.1F : 0.9F));
    const float highlight =
        std::pow(std::max(QVector3D::dotProduct(reflected, Sun), 0.0F), shininess);
    colour += SunLight * highlight * sunReach * (surface == CarSurface::Tyre ? 0.05F : 0.8F);
    return colour;
}

QVector3D Trace(const QVector3D& direction) {
    // Ground further away than this hides behind the trees on the horizon.
    constexpr float FarthestGround = 5000.0F;
    // The ray reaches y = 0 at t = -Eye.y / direction.y; with the eye at 1.3 and direction.y =
    // -0.01 that is 130 m. Rays at or above the horizon, or past 5000 m, fall through to the sky.
    const float groundAt =
        direction.y() < 0.0F ? std::min(-Eye.y() / direction.y(), FarthestGround) : FarthestGround;
    float enter = 0.0F;
    float leave = 0.0F;
    if (CarScene::Bounds(Eye, direction, enter, leave)) {
        float travelled = enter;
        // The march stops at the box exit or at the ground, whichever comes first, within 160
        // steps. Stepping only 80% of the distance guards against overshooting a thin part of the
        // car.
        for (int step = 0; step < 160 && travelled < std::min(leave, groundAt); ++step) {
            const QVector3D point = Eye + direction * travelled;
            const float distance = CarScene::Distance(point);
            if (distance < 0.0008F) {
                return ShadeCar(point, direction);
            }
            travelled += distance * 0.8F;
        }
    }
    if (groundAt < FarthestGround) {
        return ShadeGround(Eye + direction * groundAt);
    }
    return Sky(direction);
}

// Filmic curve from light to screen level, then the screen's gamma.
int ToScreen(float light) {
    // The 0.9 scales exposure before the curve. For example, a light of 1.0 curves to about 0.78
    // and then, after gamma, to a screen level of about 228; a light of 0 gives 0.
    const float x = light * 0.9F;
    const float curved =
        std::clamp((x * (2.51F * x + 0.03F)) / (x * (2.43F * x + 0.59F) + 0.14F), 0.0F, 1.0F);
    return static_cast<int>(std::lround(255.0F * std::pow(curved, 1.0F / 2.2F)));
}

// Where sample `sample` of pixel `pixel` lies, in pixels.
float Subpixel(int pixel, int sample) {
    // Places the three samples at 1/6, 1/2 and 5/6 across the pixel.
    return static_cast<float>(pixel) + (static_cast<float>(sample) + 0.5F) / Samples;
}

} // namespace

QImage PaintCar() {
    const QVector3D forward = (LookAt - Eye).normalized();
    // Builds the camera frame from world up; right and up come out perpendicular to the view
    // direction.
    const QVector3D right =
        QVector3D::crossProduct(forward, QVector3D(0.0F, 1.0F, 0.0F)).normalized();
    const QVector3D up = QVector3D::crossProduct(right, forward);
    const float halfHeight = std::tan(VerticalView / 2.0F);
    // Widens the horizontal half-angle by the picture's 380:191 aspect, so pixels stay square.
    const float halfWidth =
        halfHeight * static_cast<float>(CarSize.width()) / static_cast<float>(CarSize.height());

    QImage picture(CarSize, QImage::Format_RGB32);
    for (int y = 0; y < CarSize.height(); ++y) {
        for (int x = 0; x < CarSize.width(); ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    // From -1 to 1 across the picture, v pointing up.
                    const float u = 2.0F * Subpixel(x, sx) / CarSize.width() - 1.0F;
                    const float v = 1.0F - 2.0F * Subpixel(y, sy) / CarSize.height();
                    const QVector3D direction =
                        (forward + right * (u * halfWidth) + up * (v * halfHeight)).normalized();
                    const QVector3D light = Trace(direction);
                    red += ToScreen(light.x());
                    green += ToScreen(light.y());
                    blue += ToScreen(light.z());
                }
            }
            // Adding half the count before dividing by nine rounds the mean to the nearest level
            // instead of truncating it.
            constexpr int Count = Samples * Samples;
            picture.setPixel(x, y,
                             qRgb((red + Count / 2) / Count, (green + Count / 2) / Count,
                                  (blue + Count / 2) / Count));
        }
    }
    return picture;
}

} // namespace korlan::pictures
