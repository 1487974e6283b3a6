#include "circuitplan.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace korlan {

namespace {

const QColor Ground(214, 222, 196);
const QColor Verge(170, 178, 150);
const QColor Asphalt(70, 71, 75);
const QColor StartLine(206, 40, 36);
const QColor NameBoxBlue(18, 46, 168);

constexpr int Margin = 8;
constexpr int NameBoxHeight = 16;

QRectF PlanBounds(const ModGlobal& state) {
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (int i = 1; i <= PointCount; ++i) {
        minX = std::min(minX, state.Circuit(i, 1));
        maxX = std::max(maxX, state.Circuit(i, 1));
        minY = std::min(minY, state.Circuit(i, 2));
        maxY = std::max(maxY, state.Circuit(i, 2));
    }
    return {QPointF(minX, minY), QPointF(maxX, maxY)};
}

// The closed lap in picture pixels, fitted into `room` and centred, y up the picture.
QPainterPath LapPath(const ModGlobal& state, const QRectF& room) {
    const QRectF bounds = PlanBounds(state);
    const double scaleX = bounds.width() > 0.0 ? room.width() / bounds.width() : 1e300;
    const double scaleY = bounds.height() > 0.0 ? room.height() / bounds.height() : 1e300;
    double scale = std::min(scaleX, scaleY);
    if (scale >= 1e300) {
        scale = 1.0;
    }
    const QPointF offset(room.center().x() - bounds.center().x() * scale,
                         room.center().y() + bounds.center().y() * scale);
    const auto at = [&](int i) {
        return QPointF(offset.x() + state.Circuit(i, 1) * scale,
                       offset.y() - state.Circuit(i, 2) * scale);
    };
    QPainterPath path(at(1));
    for (int i = 2; i <= PointCount; ++i) {
        path.lineTo(at(i));
    }
    path.closeSubpath();
    return path;
}

void PaintNameBox(QPainter& painter, const QString& name, int width) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int room = width - 2 * Margin;
    const QString shown = metrics.elidedText(name, Qt::ElideRight, room - 12);
    const QRect box(0, 0, std::min(room, metrics.horizontalAdvance(shown) + 12), NameBoxHeight);
    painter.fillRect(box, NameBoxBlue);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, shown);
}

} // namespace

QPixmap CircuitPlanPicture(const ModGlobal& state, const QString& name, QSize size,
                           int hiddenRight) {
    QPixmap picture(size);
    picture.fill(Ground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const int visibleWidth = std::max(1, size.width() - hiddenRight);
    const QRectF room(Margin, NameBoxHeight + Margin, visibleWidth - 2 * Margin,
                      size.height() - NameBoxHeight - 2 * Margin);
    const QPainterPath lap = LapPath(state, room);
    painter.strokePath(lap, QPen(Verge, 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(lap, QPen(Asphalt, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The start: a red dot on the first point.
    const QPointF start = lap.elementAt(0);
    painter.setPen(QPen(StartLine, 3.0));
    painter.setBrush(StartLine);
    painter.drawEllipse(start, 3.5, 3.5);
    PaintNameBox(painter, name, visibleWidth);
    return picture;
}

} // namespace korlan
