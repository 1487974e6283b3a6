#pragma once

#include "twips.h"

#include <QImage>
#include <QString>

#include <optional>

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// The part of the strategy window's inner area that the chart takes, with its title, the speed
// scale and the legends beside it (twips).
toolkit::TwipRect ChartArea();

// The chart as the window draws it, at `scale` times the window's logical resolution: every
// line, curve and caption is drawn at that resolution.
QImage ChartImage(toolkit::FormWindow& window, int scale);

// PNG at 1, 2 or 3 times the window's resolution, or SVG; written atomically. The message of a
// failure names the file.
std::optional<QString> SaveChartPng(toolkit::FormWindow& window, const QString& path, int scale);
std::optional<QString> SaveChartSvg(toolkit::FormWindow& window, const QString& path);

} // namespace korlan
