/*
 * Draws the program icon once, in PaintAppIcon, on a 256-unit canvas, and hands that drawing to
 * two outputs. AppIcon scales a painter over a transparent image of the requested size, so the
 * vector shapes are rasterised directly at that size. AppIconSvg points the painter at an SVG
 * generator that writes into a byte buffer. The chart's two curves are functions of x in 0..1 that
 * Curve samples into polylines over the chart rectangle.
 */
#include "appicon.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <array>
#include <cmath>
#include <numbers>

namespace korlan::pictures {

namespace {

constexpr double Canvas = 256.0;

// The chart's curves over x in 0..1 (along the lap), y in 0..1 (up).
double RoadHeight(double x) {
    // The two amplitudes add up to 0.30 around 0.45, so the value stays within 0.15..0.75 and the
    // curve never leaves the chart.
    return 0.45 + 0.22 * std::sin(2.0 * std::numbers::pi * (x - 0.15)) +
           0.08 * std::sin(6.0 * std::numbers::pi * x);
}

// The pieces meet at each break (0.65 at 0.3, 0.35 at 0.55, 0.65 at 0.75), so the curve has no
// jumps.
double Speed(double x) {
    // Speeding up while the engine runs (0..0.3 and 0.55..0.75), coasting down otherwise.
    if (x < 0.3) {
        return 0.15 + 0.5 * (x / 0.3);
    }
    if (x < 0.55) {
        return 0.65 - 0.3 * ((x - 0.3) / 0.25);
    }
    if (x < 0.75) {
        return 0.35 + 0.3 * ((x - 0.55) / 0.2);
    }
    return 0.65 - 0.4 * ((x - 0.75) / 0.25);
}

// Samples 65 points, i = 0..64. y is subtracted from the bottom because painter y grows downwards,
// so a value of 1 lands on the chart's top edge.
QPainterPath Curve(double (*function)(double), const QRectF& chart) {
    QPainterPath path;
    constexpr int Steps = 64;
    for (int i = 0; i <= Steps; ++i) {
        const double x = static_cast<double>(i) / Steps;
        const QPointF point(chart.left() + x * chart.width(),
                            chart.bottom() - function(x) * chart.height());
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

} // namespace

void PaintAppIcon(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);

    // The tile: the classic face grey with a bevel.
    const QRectF tile(8, 8, Canvas - 16, Canvas - 16);
    painter.setPen(QPen(QColor(96, 96, 96), 4));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRoundedRect(tile, 28, 28);

    // The chart area and the two engine-on phases.
    const QRectF chart(40, 44, 176, 150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(224, 224, 224));
    // The shaded bands use the same break points as Speed and the markers, so rising speed lines
    // up with the bands.
    painter.drawRect(QRectF(chart.left(), chart.top(), 0.3 * chart.width(), chart.height()));
    painter.drawRect(QRectF(chart.left() + 0.55 * chart.width(), chart.top(), 0.2 * chart.width(),
                            chart.height()));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(Curve(RoadHeight, chart));
    painter.setPen(QPen(QColor(0, 150, 150), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(Curve(Speed, chart));

    // The three strategy markers in their slider colours.
    const std::array<std::pair<double, QColor>, 3> markers{{
        {0.3, QColor(0, 128, 0)},
        {0.55, QColor(192, 0, 192)},
        {0.75, QColor(0, 0, 192)},
    }};
    for (const auto& [x, colour] : markers) {
        painter.setPen(QPen(colour, 8, Qt::SolidLine, Qt::FlatCap));
        const double at = chart.left() + x * chart.width();
        // Markers reach 8 units past the chart's top and bottom so they stand out from the curves.
        painter.drawLine(QPointF(at, chart.top() - 8), QPointF(at, chart.bottom() + 8));
    }

    // The axis, and the start line.
    painter.setPen(QPen(QColor(0, 0, 0), 6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(chart.left(), chart.top() - 8),
                     QPointF(chart.left(), chart.bottom() + 20));
    painter.drawLine(QPointF(chart.left() - 8, chart.bottom() + 12),
                     QPointF(chart.right(), chart.bottom() + 12));
}

QImage AppIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    // Maps the 256-unit drawing onto the image; for size 32 the factor is 0.125.
    painter.scale(size / Canvas, size / Canvas);
    PaintAppIcon(painter);
    painter.end();
    return icon;
}

QByteArray AppIconSvg() {
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(256, 256));
    generator.setViewBox(QRectF(0, 0, Canvas, Canvas));
    generator.setTitle(QStringLiteral("Korlan"));
    generator.setDescription(QStringLiteral("The Korlan program icon"));
    QPainter painter(&generator);
    PaintAppIcon(painter);
    painter.end();
    return svg;
}

} // namespace korlan::pictures
