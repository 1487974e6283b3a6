#include "flagpicture.h"

#include "palettereduction.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korlan::pictures {

namespace {

// The picture is drawn this many times larger and averaged down, which smooths every edge.
constexpr int Oversampling = 4;

constexpr int CheckColumns = 7;
constexpr int CheckRows = 5;

// The staff, bottom to top, in picture pixels.
const QPointF StaffBottom(40.0, 252.0);
const QPointF StaffTop(132.0, 22.0);

// The flag's edge along the staff runs between these fractions of the staff, top to bottom.
constexpr double HoistTop = 0.93;
constexpr double HoistBottom = 0.42;

// From the staff to the flying end, before the wave.
const QPointF Fly(178.0, 14.0);

// The wave lifts the cloth up and down, more towards the flying end, which also sags a little.
constexpr double WaveHeight = 15.0;
constexpr double WaveNumber = 2.0 * std::numbers::pi * 1.15;
constexpr double WavePhase = -0.3;
constexpr double Sag = 10.0;

double Wave(double u) {
    return WaveHeight * u * std::sin(WaveNumber * u + WavePhase) + Sag * u * u;
}

double WaveSlope(double u) {
    return WaveHeight * (std::sin(WaveNumber * u + WavePhase) +
                         u * WaveNumber * std::cos(WaveNumber * u + WavePhase)) +
           2.0 * Sag * u;
}

QPointF StaffPoint(double fraction) {
    return StaffBottom + (StaffTop - StaffBottom) * fraction;
}

// Finds where on the cloth (u along the flag from the staff, v down from the top edge) picture
// points lie. Along a line parallel to the staff's part that holds the cloth, the height
// u * rise + Wave(u) grows steadily with u, so a table of it, searched in order, inverts it.
class ClothMap {
public:
    ClothMap() {
        for (std::size_t i = 0; i < heights_.size(); ++i) {
            const double u = Low + (High - Low) * static_cast<double>(i) / (heights_.size() - 1);
            heights_[i] = u * Rise() + Wave(u);
        }
    }

    // False when the point lies off the cloth.
    bool Find(QPointF point, double& u, double& v) const {
        const double target =
            point.y() - Hoist().y() - Down().y() * (point.x() - Hoist().x()) / Down().x();
        const auto* const above = std::upper_bound(heights_.begin(), heights_.end(), target);
        if (above == heights_.begin() || above == heights_.end()) {
            return false;
        }
        const auto index = static_cast<std::size_t>(above - heights_.begin());
        const double before = heights_[index - 1];
        const double fraction = (target - before) / (heights_[index] - before);
        u = Low +
            (High - Low) * (static_cast<double>(index - 1) + fraction) / (heights_.size() - 1);
        v = (point.x() - Hoist().x() - u * Fly.x()) / Down().x();
        return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
    }

private:
    static constexpr double Low = -0.1;
    static constexpr double High = 1.1;
    static QPointF Hoist() { return StaffPoint(HoistTop); }
    static QPointF Down() { return StaffPoint(HoistBottom) - Hoist(); }
    static double Rise() { return Fly.y() - Down().y() * Fly.x() / Down().x(); }

    std::array<double, 8192> heights_{};
};

QRgb ClothColour(double u, double v) {
    const int column = std::min(static_cast<int>(u * CheckColumns), CheckColumns - 1);
    const int row = std::min(static_cast<int>(v * CheckRows), CheckRows - 1);
    // Cloth rising towards the flying end faces the light from the upper left.
    const double tilt = std::clamp(-WaveSlope(u) / 70.0, -1.0, 1.0);
    const double light = std::clamp(0.90 + 0.2 * tilt, 0.6, 1.0);
    const bool black = (column + row) % 2 == 0;
    const double level = black ? 14.0 + 60.0 * std::max(0.0, light - 0.95) / 0.05 : 255.0 * light;
    const int grey = static_cast<int>(std::lround(level));
    return qRgb(grey, grey, grey);
}

void PaintCloth(QImage& canvas) {
    const ClothMap cloth;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QPointF point((x + 0.5) / Oversampling, (y + 0.5) / Oversampling);
            double u = 0.0;
            double v = 0.0;
            if (cloth.Find(point, u, v)) {
                canvas.setPixel(x, y, ClothColour(u, v));
            }
        }
    }
}

void PaintStaff(QImage& canvas) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Oversampling, Oversampling);
    painter.setPen(Qt::NoPen);

    // A round wooden staff: lit from the upper left, dark along its lower right side.
    const QPointF along = StaffTop - StaffBottom;
    const double length = std::hypot(along.x(), along.y());
    const QPointF across(-along.y() / length, along.x() / length);
    constexpr double Radius = 5.0;
    const QPointF middle = (StaffBottom + StaffTop) / 2.0;
    QLinearGradient wood(middle + across * Radius, middle - across * Radius);
    wood.setColorAt(0.0, QColor(70, 40, 18));
    wood.setColorAt(0.35, QColor(168, 112, 58));
    wood.setColorAt(0.55, QColor(130, 82, 40));
    wood.setColorAt(1.0, QColor(52, 30, 14));
    QPainterPath staff;
    staff.moveTo(StaffBottom + across * Radius);
    staff.lineTo(StaffTop + across * Radius);
    staff.lineTo(StaffTop - across * Radius);
    staff.lineTo(StaffBottom - across * Radius);
    staff.closeSubpath();
    painter.setBrush(wood);
    painter.drawPath(staff);
    painter.drawEllipse(StaffBottom, Radius, Radius);

    // Cords tying the cloth to the staff.
    painter.setBrush(QColor(40, 40, 40));
    for (const double fraction :
         {HoistTop - 0.01, (HoistTop + HoistBottom) / 2.0, HoistBottom + 0.01}) {
        const QPointF centre = StaffPoint(fraction);
        const QPointF half = along / length * 1.5;
        QPolygonF cord;
        cord << centre + half + across * (Radius + 0.8) << centre + half - across * (Radius + 0.8)
             << centre - half - across * (Radius + 0.8) << centre - half + across * (Radius + 0.8);
        painter.drawPolygon(cord);
    }

    // A brass knob on top.
    constexpr double KnobRadius = 7.0;
    const QPointF knob = StaffTop + along / length * (KnobRadius - 1.0);
    QRadialGradient brass(knob - QPointF(2.5, 2.5), KnobRadius * 1.3);
    brass.setColorAt(0.0, QColor(255, 240, 170));
    brass.setColorAt(0.35, QColor(214, 170, 60));
    brass.setColorAt(1.0, QColor(110, 76, 18));
    painter.setBrush(brass);
    painter.drawEllipse(knob, KnobRadius, KnobRadius);
}

// Each picture pixel is the rounded mean of its block, so a plain area keeps its exact colour.
QImage AverageDown(const QImage& canvas, int factor) {
    QImage result(canvas.width() / factor, canvas.height() / factor, QImage::Format_RGB32);
    const int count = factor * factor;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb pixel = canvas.pixel(x * factor + dx, y * factor + dy);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                }
            }
            result.setPixel(x, y,
                            qRgb((red + count / 2) / count, (green + count / 2) / count,
                                 (blue + count / 2) / count));
        }
    }
    return result;
}

} // namespace

QImage PaintFlag() {
    QImage canvas(FlagSize * Oversampling, QImage::Format_RGB32);
    canvas.fill(FlagBackground);
    PaintCloth(canvas);
    PaintStaff(canvas);
    return ReduceToPalette(AverageDown(canvas, Oversampling));
}

} // namespace korlan::pictures
