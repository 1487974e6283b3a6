/*
 * Renders the chart area of the strategy window to a PNG or SVG file, each written through
 * SaveFileAtomically. Both formats size their output from ChartArea converted to pixels at the
 * window's current zoom, and both paint with PaintFormArea, so the file shows what the window
 * shows. A writer that fails sets `problem` and returns false, which is how the failure reaches
 * the caller.
 */
#include "chartexport.h"

#include "formpicture.h"
#include "formwindow.h"
#include "savefile.h"

#include <QPainter>
#include <QSvgGenerator>

namespace korlan {

namespace {

// Screen pixels per inch of a window's logical pixel: what an SVG's pixel sizes stand for.
constexpr int LogicalDpi = 96;

} // namespace

toolkit::TwipRect ChartArea() {
    return {0.0F, 0.0F, 8400.0F, 3120.0F};
}

QImage ChartImage(toolkit::FormWindow& window, int scale) {
    // This is the chart's size in logical pixels at the window's zoom. A scale of 2 doubles both
    // its width and its height.
    const QSize size = toolkit::ToPixelRect(ChartArea(), window.zoom()).size();
    QImage image(size * scale, QImage::Format_RGB32);
    // Drawn as a screen of that pixel ratio draws: logical pixels, each made of scale x scale.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    toolkit::PaintFormArea(painter, window, ChartArea());
    painter.end();
    // With the ratio reset to 1, the saved PNG's size is simply its pixel count.
    image.setDevicePixelRatio(1.0);
    return image;
}

std::optional<QString> SaveChartPng(toolkit::FormWindow& window, const QString& path, int scale) {
    const QImage image = ChartImage(window, scale);
    // The image is fully drawn before the file is opened; the writer only encodes it into the
    // device it is given.
    return toolkit::SaveFileAtomically(path, [&image](QIODevice& device, QString& problem) {
        if (!image.save(&device, "PNG")) {
            problem = QStringLiteral("the PNG image could not be written");
            return false;
        }
        return true;
    });
}

std::optional<QString> SaveChartSvg(toolkit::FormWindow& window, const QString& path) {
    return toolkit::SaveFileAtomically(path, [&window](QIODevice& device, QString& problem) {
        const QSize size = toolkit::ToPixelRect(ChartArea(), window.zoom()).size();
        QSvgGenerator svg;
        svg.setOutputDevice(&device);
        // The size and the view box are equal, so one SVG unit is one logical pixel, which counts
        // as 1/96 inch.
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(LogicalDpi);
        svg.setTitle(window.windowTitle());
        svg.setDescription(QStringLiteral("Strategy chart"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            problem = QStringLiteral("the SVG drawing could not be started");
            return false;
        }
        toolkit::PaintFormArea(painter, window, ChartArea());
        painter.end();
        return true;
    });
}

} // namespace korlan
