/*
 * Paints a circuit's outline as a small picture. The closed lap is fitted into the area below the
 * name box and left of any hidden strip. It is stroked twice, a wide verge under a narrower
 * asphalt band, and its first point is marked with a red dot. The name box is painted last, so it
 * sits on top of the track.
 */
#include "circuitplan.h"

#include "planplacement.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korlan {

namespace {

const QColor Ground(214, 222, 196);
const QColor Verge(170, 178, 150);
const QColor Asphalt(70, 71, 75);
const QColor StartLine(206, 40, 36);
const QColor NameBoxBlue(18, 46, 168);

constexpr int Margin = 8;
constexpr int NameBoxHeight = 16;

// The closed lap in picture pixels, fitted into `room` and centred, y up the picture.
QPainterPath LapPath(const ModGlobal& state, const QRectF& room) {
    // PlanPlacement maps the circuit's columns 1 and 2 into the room's pixel box; points run from
    // 1 to PointCount.
    const PlanPlacement fit(CircuitPlanPoints(state.Circuit),
                            {room.left(), room.top(), room.width(), room.height()});
    const auto at = [&](int i) {
        return QPointF(fit.pictureX(state.Circuit(i, 1)), fit.pictureY(state.Circuit(i, 2)));
    };
    QPainterPath path(at(1));
    for (int i = 2; i <= PointCount; ++i) {
        path.lineTo(at(i));
    }
    // Closing joins the last point back to point 1, so the lap shows no gap.
    path.closeSubpath();
    return path;
}

void PaintNameBox(QPainter& painter, const QString& name, int width) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int room = width - 2 * Margin;
    // The extra 12 pixels leave 6 on either side of the centred text; eliding to room - 12 keeps
    // the box within the visible width.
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
    // Example: 412 pixels wide with 32 hidden gives a visible width of 380, so the room is 364
    // wide and starts 8 pixels in.
    const int visibleWidth = std::max(1, size.width() - hiddenRight);
    // The top keeps the name box's 16 pixels plus one margin free, and the bottom keeps a margin.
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
