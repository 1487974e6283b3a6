/*
 * Paints an aerial picture of the circuit in layers, each over the last. A PlanFit maps the plan's
 * metres into AerialSize less a margin, and a Terrain built from the circuit's three-column points
 * supplies height and ground colour. PaintAerial shades the ground, then draws lanes, a
 * translucent verge, the pits along the start straight, the kerbs and the track. It adds grain
 * over all of these and only then draws the name box, so the box stays ungrained. The result is
 * converted to 24-bit RGB.
 */
#include "aerialpicture.h"

#include "lapturn.h"
#include "pitstraight.h"
#include "terrain.h"
#include "valuenoise.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace korlan::pictures {

namespace {

// Pixels left clear on every side when the plan is fitted.
constexpr double Margin = 12.0;
// Ground samples per pixel along each axis.
constexpr int Subsamples = 2;
// Heights are shown this many times steeper than they are, or the gentle plateau looks flat.
constexpr double ReliefExaggeration = 5.0;

// The track's layers, in pixels: verge, kerbs, light edges and the asphalt itself.
constexpr double VergeWidth = 9.0;
// Each stroke is narrower than the one beneath, so a rim of the wider one shows on each side. Kerb
// 6.6 under edge 5.6 leaves 0.5 pixels, and edge 5.6 under asphalt 4.2 leaves 0.7 pixels.
constexpr double KerbWidth = 6.6;
constexpr double EdgeWidth = 5.6;
constexpr double AsphaltWidth = 4.2;
// A bend sharper than this at a point gets kerbs.
constexpr double KerbTurn = 12.0 * std::numbers::pi / 180.0;

QRgb ToRgb(const QVector3D& colour) {
    const auto channel = [](float value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0F, 255.0F)));
    };
    return qRgb(channel(colour.x()), channel(colour.y()), channel(colour.z()));
}

// The table is indexed from 1, rows 1..PointCount and columns 1..3. All three columns are kept
// here, where CircuitPlan keeps only the first two.
std::vector<QVector3D> CircuitPoints(const Table2<PointCount, 3>& circuit) {
    std::vector<QVector3D> points;
    for (int point = 1; point <= PointCount; ++point) {
        points.emplace_back(static_cast<float>(circuit(point, 1)),
                            static_cast<float>(circuit(point, 2)),
                            static_cast<float>(circuit(point, 3)));
    }
    return points;
}

// Countryside, each pixel the mean of a few samples, lit from the north-west over the heights.
QImage PaintGround(const Terrain& terrain, const PlanFit& fit) {
    const int width = AerialSize.width();
    const int height = AerialSize.height();
    // The height grid has one extra sample on every side, and index shifts by one. Pixel (-1, -1)
    // is slot 0, so slopes at the picture's edge need no special case.
    const auto rowLength = static_cast<std::size_t>(width) + 2;
    std::vector<double> heights(rowLength * (static_cast<std::size_t>(height) + 2));
    const auto index = [rowLength](int x, int y) {
        return static_cast<std::size_t>(y + 1) * rowLength + static_cast<std::size_t>(x + 1);
    };
    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
    for (int y = -1; y <= height; ++y) {
        for (int x = -1; x <= width; ++x) {
            // Heights are sampled at pixel centres, including the border ring one pixel outside
            // the picture.
            const double value = terrain.HeightAt(fit.ToMetres(QPointF(x + 0.5, y + 0.5)));
            heights[index(x, y)] = value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    const auto heightAt = [&](int x, int y) { return heights[index(x, y)]; };

    // Converts pixel steps into metres, so slopes are height per metre.
    const double metresPerPixel = 1.0 / fit.PixelsPerMetre();
    // Negative x and positive y in the plan's axes (y up) put the light in the north-west.
    const QVector3D light = QVector3D(-1.0F, 1.0F, 1.3F).normalized();
    QImage ground(AerialSize, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QVector3D cover;
            for (int sy = 0; sy < Subsamples; ++sy) {
                for (int sx = 0; sx < Subsamples; ++sx) {
                    // With Subsamples 2, the samples sit at 0.25 and 0.75 of the pixel on each
                    // axis, four in all, averaged below.
                    const QPointF pixel(x + (sx + 0.5) / Subsamples, y + (sy + 0.5) / Subsamples);
                    cover += terrain.CoverAt(fit.ToMetres(pixel));
                }
            }
            cover /= static_cast<float>(Subsamples * Subsamples);

            // Slopes in the plan's own axes (y up), from the neighbouring heights.
            const double east = (heightAt(x + 1, y) - heightAt(x - 1, y)) / (2.0 * metresPerPixel);
            const double north = (heightAt(x, y - 1) - heightAt(x, y + 1)) / (2.0 * metresPerPixel);
            // The surface normal of the ground with its heights scaled by ReliefExaggeration.
            const QVector3D normal =
                QVector3D(static_cast<float>(-ReliefExaggeration * east),
                          static_cast<float>(-ReliefExaggeration * north), 1.0F)
                    .normalized();
            // Flat ground has normal (0, 0, 1), whose dot product with the light equals light.z,
            // so dividing gives shade 1 there. Slopes facing the light go above 1, the others
            // below, clamped to 0.55..1.35.
            const double shade =
                std::clamp(QVector3D::dotProduct(normal, light) / light.z(), 0.55F, 1.35F);
            // Higher ground a little lighter and drier.
            const double rise =
                highest > lowest ? (heightAt(x, y) - lowest) / (highest - lowest) : 0.5;
            const QVector3D dry(1.04F, 1.0F, 0.92F);
            // Brightness runs from 0.88 at the lowest ground to 1.10 at the highest.
            const QVector3D tinted = cover * static_cast<float>(0.88 + 0.22 * rise);
            // Blends toward the `dry` tint by `rise`. At the highest ground red is scaled by 1.04
            // and blue by 0.92, then the shade is applied.
            const QVector3D lit = (tinted + (tinted * dry - tinted) * static_cast<float>(rise)) *
                                  static_cast<float>(shade);
            ground.setPixel(x, y, ToRgb(lit));
        }
    }
    return ground;
}

// Country lanes across the view; where one meets the track, the track passes over it.
void PaintRoads(QPainter& painter) {
    // Fixed pixel coordinates, not fitted to the circuit. The lanes start at -2 so they enter from
    // beyond the picture's left and top edges.
    QPainterPath south(QPointF(-2.0, 166.0));
    south.cubicTo(QPointF(120.0, 178.0), QPointF(250.0, 163.0), QPointF(414.0, 176.0));
    QPainterPath east(QPointF(330.0, -2.0));
    east.cubicTo(QPointF(345.0, 30.0), QPointF(380.0, 36.0), QPointF(414.0, 44.0));
    for (const QPainterPath* road : {&south, &east}) {
        // A wide dark stroke under a narrower light one leaves a 0.55-pixel dark border on each
        // side of the lane.
        painter.strokePath(*road, QPen(QColor(92, 96, 70), 2.6));
        painter.strokePath(*road, QPen(QColor(182, 176, 160), 1.5));
    }
}

// A smooth closed line through the points (Catmull-Rom turned into cubic pieces).
QPainterPath SmoothSegment(const std::vector<QPointF>& points, std::size_t from) {
    // Catmull-Rom as a cubic: the controls are start + (end − before)/6 and end − (after −
    // start)/6. Indices wrap, so for the last `from` the end is points[0] and the lap closes
    // smoothly.
    const std::size_t count = points.size();
    const QPointF& before = points[(from + count - 1) % count];
    const QPointF& start = points[from];
    const QPointF& end = points[(from + 1) % count];
    const QPointF& after = points[(from + 2) % count];
    QPainterPath path(start);
    path.cubicTo(start + (end - before) / 6.0, end - (after - start) / 6.0, end);
    return path;
}

// Element 0 of each segment is its move-to point. Only elements 1 to 3 are appended, so the whole
// lap is one continuous subpath.
QPainterPath SmoothLap(const std::vector<QPointF>& points) {
    QPainterPath path(points.front());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPainterPath segment = SmoothSegment(points, i);
        const QPainterPath::Element first = segment.elementAt(1);
        const QPainterPath::Element second = segment.elementAt(2);
        const QPainterPath::Element end = segment.elementAt(3);
        path.cubicTo(QPointF(first.x, first.y), QPointF(second.x, second.y), QPointF(end.x, end.y));
    }
    path.closeSubpath();
    return path;
}

// Pit lane, garages, paddock and grandstand along the straight through the start line.
void PaintPits(QPainter& painter, const PlanFit& fit, const PitStraight& straight) {
    // The painter works in plan units under the fit's transform. save/restore return later layers
    // to pixels.
    painter.save();
    painter.setTransform(fit.ToPixelTransform());
    painter.setPen(Qt::NoPen);
    const double length = straight.Length();
    const double metre = 1.0 / fit.PixelsPerMetre();

    // Paddock tarmac with rows of team trucks.
    painter.setBrush(QColor(132, 132, 128));
    painter.drawPolygon(straight.Block(0.14 * length, 0.88 * length, 24.0, 66.0));
    const std::array<QColor, 6> trucks{QColor(236, 236, 236), QColor(200, 60, 50),
                                       QColor(226, 226, 220), QColor(40, 70, 150),
                                       QColor(240, 240, 240), QColor(90, 90, 96)};
    constexpr double TruckSpacing = 9.0;
    // For example, a 500-long straight gets 0.67 × 500 / 9 = 37 trucks, starting at 0.17 of the
    // length, their colours cycling through the six.
    const auto truckCount = static_cast<int>(0.67 * length / TruckSpacing);
    for (int truck = 0; truck < truckCount; ++truck) {
        const double along = 0.17 * length + truck * TruckSpacing;
        painter.setBrush(trucks.at(static_cast<std::size_t>(truck) % trucks.size()));
        painter.drawPolygon(straight.Block(along, along + 4.5, 40.0, 55.0));
    }

    // The garages: one long roof with its shadow to the south-east.
    painter.setBrush(QColor(40, 44, 40, 150));
    // The shadow goes first, offset by 2.5 × `metre`, which the transform turns into 2.5 pixels
    // east and south. The roof is then drawn over it.
    painter.drawPolygon(straight.Block(0.18 * length, 0.85 * length, 15.0, 26.0)
                            .translated(2.5 * metre, -2.5 * metre));
    painter.setBrush(QColor(222, 220, 212));
    painter.drawPolygon(straight.Block(0.18 * length, 0.85 * length, 15.0, 26.0));
    painter.setBrush(QColor(180, 182, 178));
    painter.drawPolygon(straight.Block(0.18 * length, 0.85 * length, 20.0, 21.0));

    // The pit lane: in from the straight, along the garages, back out after the line.
    QPainterPath lane(straight.At(0.06 * length, 0.0));
    lane.lineTo(straight.At(0.15 * length, 10.0));
    lane.lineTo(straight.At(0.90 * length, 10.0));
    lane.lineTo(straight.At(std::min(0.99 * length, straight.StartLine() + 60.0), 0.0));
    QPen lanePen(QColor(92, 92, 94), 6.0);
    lanePen.setCapStyle(Qt::FlatCap);
    painter.strokePath(lane, lanePen);

    // A grandstand across the track from the garages: rows of seats, a roof over the back rows.
    painter.setBrush(QColor(60, 62, 66, 150));
    // Negative distances put the grandstand on the other side of the straight from the garages.
    painter.drawPolygon(straight.Block(0.30 * length, 0.72 * length, -14.0, -30.0)
                            .translated(2.5 * metre, -2.5 * metre));
    painter.setBrush(QColor(120, 124, 136));
    painter.drawPolygon(straight.Block(0.30 * length, 0.72 * length, -14.0, -22.0));
    painter.setBrush(QColor(226, 226, 230));
    painter.drawPolygon(straight.Block(0.30 * length, 0.72 * length, -22.0, -30.0));
    painter.restore();
}

std::vector<QPointF> ToPixels(const PlanFit& fit, const std::vector<QPointF>& plan) {
    std::vector<QPointF> pixels;
    pixels.reserve(plan.size());
    for (const QPointF& point : plan) {
        pixels.push_back(fit.ToPixel(point));
    }
    return pixels;
}

// `plan` supplies the turn angles and `pixels` the drawing. Both must hold the same points in the
// same order.
void PaintTrack(QPainter& painter, const std::vector<QPointF>& plan,
                const std::vector<QPointF>& pixels) {
    const QPainterPath lap = SmoothLap(pixels);
    const auto stroke = [&painter](const QPainterPath& path, const QColor& colour, double width) {
        QPen pen(colour, width);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.strokePath(path, pen);
    };

    // Red and white kerbs on the edges of every bend.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (LapTurn(plan, i) < KerbTurn) {
            continue;
        }
        // Joins the segment into point i with the one leaving it, so the kerb is centred on the
        // corner. For i = 0 the segment in is the last one.
        QPainterPath bend = SmoothSegment(pixels, (i + pixels.size() - 1) % pixels.size());
        bend.connectPath(SmoothSegment(pixels, i));
        stroke(bend, QColor(240, 240, 236), KerbWidth);
        QPen red(QColor(206, 40, 36), KerbWidth);
        red.setCapStyle(Qt::FlatCap);
        // Dash lengths are in pen widths: 0.22 × 6.6 ≈ 1.45 pixels of red, then a gap of the white
        // drawn beneath.
        red.setDashPattern({0.22, 0.22});
        painter.strokePath(bend, red);
    }
    // The kerbs were drawn first, so the edge and asphalt cover all but their outer rim.
    stroke(lap, QColor(196, 196, 190), EdgeWidth);
    stroke(lap, QColor(70, 71, 75), AsphaltWidth);
    // A darker racing line worn into the asphalt.
    stroke(lap, QColor(58, 58, 62), AsphaltWidth * 0.35);

    // The start line across the track at the lap's first point.
    const QPointF along = pixels[1] - pixels[0];
    const double length = std::hypot(along.x(), along.y());
    if (length <= 0.0) {
        return;
    }
    // A perpendicular scaled to half the edge width, so the line spans the light edges.
    const QPointF across = QPointF(-along.y(), along.x()) / length * (EdgeWidth / 2.0);
    painter.setPen(QPen(QColor(250, 250, 250), 1.2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(pixels[0] - across, pixels[0] + across);
}

// A fine grain over the whole view, as in a photograph.
void AddGrain(QImage& picture) {
    const ValueNoise grain(31);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // The same offset is added to all three channels, changing brightness but not hue,
            // then each channel is clamped to 0..255.
            const int offset = static_cast<int>(std::lround((grain.Cell(x, y) - 0.5) * 10.0));
            picture.setPixel(x, y,
                             qRgb(std::clamp(qRed(pixel) + offset, 0, 255),
                                  std::clamp(qGreen(pixel) + offset, 0, 255),
                                  std::clamp(qBlue(pixel) + offset, 0, 255)));
        }
    }
}

void PaintNameBox(QPainter& painter) {
    painter.fillRect(NameBox, QColor(18, 46, 168));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(NameBox, Qt::AlignCenter, QStringLiteral("Le Castellet"));
}

} // namespace

std::vector<QPointF> CircuitPlan(const Table2<PointCount, 3>& circuit) {
    std::vector<QPointF> plan;
    plan.reserve(PointCount);
    for (int point = 1; point <= PointCount; ++point) {
        plan.emplace_back(circuit(point, 1), circuit(point, 2));
    }
    return plan;
}

// The target rectangle is the picture inset by Margin on each side, so the plan is fitted inside
// that area.
PlanFit AerialFit(const Table2<PointCount, 3>& circuit) {
    return {CircuitPlan(circuit), QRectF(Margin, Margin, AerialSize.width() - 2.0 * Margin,
                                         AerialSize.height() - 2.0 * Margin)};
}

QImage PaintAerial(const Table2<PointCount, 3>& circuit) {
    const std::vector<QPointF> plan = CircuitPlan(circuit);
    const PlanFit fit = AerialFit(circuit);
    const Terrain terrain(CircuitPoints(circuit));
    QImage picture = PaintGround(terrain, fit);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const std::vector<QPointF> pixels = ToPixels(fit, plan);
        PaintRoads(painter);
        // A translucent wide stroke painted before the pits and track, so only the part beyond
        // them stays visible.
        QPen verge(QColor(200, 192, 166, 140), VergeWidth);
        verge.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(SmoothLap(pixels), verge);
        PaintPits(painter, fit, PitStraight(plan));
        PaintTrack(painter, plan, pixels);
    }
    AddGrain(picture);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PaintNameBox(painter);
    }
    // The ground was painted as RGB32, and this returns it as 24-bit RGB888.
    return picture.convertToFormat(QImage::Format_RGB888);
}

} // namespace korlan::pictures
