/*
 * Paints an imported circuit as two stacked pictures: a north-up plan of the track loop with the
 * circuit drawn over it, and under it a height profile along the lap. paintEvent splits the widget
 * into the plan area and a strip of ProfileHeight pixels, then calls PaintPlan and PaintProfile.
 * Both read the circuit's state through Circuit(k, column), where column 1 is x, 2 is y and 3 is
 * height. showCircuit swaps the shared circuit and schedules a repaint. Without a circuit only the
 * note is drawn.
 */
#include "trackpreview.h"

#include "planplacement.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace korlan {

namespace {

// Taken off the bottom of the plan in paintEvent and added to both size hints, so the plan gets
// the rest of the height.
constexpr int ProfileHeight = 130; // pixels, below the plan
constexpr double Padding = 12.0;

const QColor TrackColour(170, 170, 170);
const QColor RoadColour(205, 205, 205);
const QColor CircuitColour(0, 0, 160);
const QColor StartColour(200, 0, 0);
const QColor AxisColour(96, 96, 96);

// Metres as a round figure for a scale: 1, 2 or 5 times a power of ten, at most `most`.
double RoundLength(double most) {
    // power is the largest power of ten not above most, and the loop takes the largest of 5, 2 and
    // 1 times it that still fits; e.g. most = 370 gives power 100, 500 is too big, so 200.
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= most) {
            return step * power;
        }
    }
    return power;
}

QString LengthText(double metres) {
    // Under 1000 the figure is shown in metres, otherwise in kilometres; e.g. 2000 gives "2 km"
    // and 500 gives "500 m".
    return metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000)
                          : QStringLiteral("%1 m").arg(metres);
}

// At most about two points per pixel column: the lowest and highest of each column.
QPolygonF Thinned(const std::vector<QPointF>& points, double left, double width) {
    QPolygonF line;
    // Up to four points per pixel column are kept as they are; e.g. a width of 300 keeps lines of
    // up to 1200 points whole.
    if (points.size() <= static_cast<std::size_t>(4 * width)) {
        for (const QPointF& point : points) {
            line << point;
        }
        return line;
    }
    int column = -1;
    QPointF low;
    QPointF high;
    for (const QPointF& point : points) {
        // Only consecutive points share a column; if x comes back to a column seen earlier, a
        // fresh low/high pair is started.
        const int here = static_cast<int>(point.x() - left);
        if (here != column) {
            if (column >= 0) {
                line << low << high;
            }
            column = here;
            low = point;
            high = point;
        } else {
            // low keeps the larger y, which is lower on screen, and high the smaller. Each column
            // gives both, so the line still spans the column's full vertical range.
            low = point.y() > low.y() ? point : low;
            high = point.y() < high.y() ? point : high;
        }
    }
    // Flushes the last column, which the loop never reaches a change of column for.
    line << low << high;
    return line;
}

void PaintArrowHead(QPainter& painter, QPointF tip, QPointF direction, double size) {
    // back is the middle of the base, size behind the tip; side is half the base width across it.
    // E.g. direction (0,-1) with size 6 puts the base 6 px below the tip, from x-3 to x+3.
    const QPointF back = tip - direction * size;
    const QPointF side(-direction.y() * size * 0.5, direction.x() * size * 0.5);
    painter.drawPolygon(QPolygonF{tip, back + side, back - side});
}

QPointF Unit(QPointF vector) {
    const double length = std::hypot(vector.x(), vector.y());
    // A zero vector gives (1, 0), so two coinciding points still yield a direction and nothing
    // divides by zero.
    return length > 0 ? vector / length : QPointF(1, 0);
}

// KeyTextLeft is where each key text starts, right of its 18 px sample line; NorthWidth is the
// room kept at the top right for the north arrow.
constexpr double KeyTextLeft = 24.0;
constexpr double NorthWidth = 24.0;
const std::array<QString, 3> KeyTexts{QStringLiteral("track"),
                                      QStringLiteral("circuit, 100 points"),
                                      QStringLiteral("start line and direction")};

// Where the key of the plan stands: the top left corner of `area`.
QRectF KeyRect(const QRectF& area, const QFontMetrics& metrics) {
    double textWidth = 0.0;
    for (const QString& text : KeyTexts) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(text) + 0.0);
    }
    // Three rows, each one line high plus 2 px, plus the 4 px top margin, matching the steps
    // keyItem takes.
    const double height = 4 + 3.0 * (metrics.height() + 2);
    return {area.left() + Padding, area.top() + Padding, KeyTextLeft + textWidth, height};
}

void PaintPlan(QPainter& painter, const QRectF& area, const ImportedCircuit& circuit) {
    const ModGlobal& state = *circuit.circuit.state;
    // The track's own points, moved as the circuit was: point 1 lies on the loop's first point.
    const LoopPoint& first = circuit.driven.points.front();
    // This shift lays the track's first point on circuit point 1; e.g. first.x = 10 and
    // Circuit(1,1) = 15 give shiftX = 5.
    const double shiftX = state.Circuit(1, 1) - first.x;
    const double shiftY = state.Circuit(1, 2) - first.y;
    std::vector<QPointF> track;
    track.reserve(circuit.driven.points.size() + 1);
    for (const LoopPoint& point : circuit.driven.points) {
        track.emplace_back(point.x + shiftX, point.y + shiftY);
    }
    // Repeats the first point so the loop is drawn closed.
    track.push_back(track.front());

    std::vector<PlanPoint> plan;
    plan.reserve(track.size() + 1);
    // The placement is fitted to circuit point 1 and the track points only.
    plan.push_back({state.Circuit(1, 1), state.Circuit(1, 2)});
    for (const QPointF& point : track) {
        plan.push_back({point.x(), point.y()});
    }
    // The plan keeps clear of the key at the top left and the north arrow at the top right:
    // beside them or below them, whichever leaves it the larger.
    const QFontMetrics metrics = painter.fontMetrics();
    const QRectF key = KeyRect(area, metrics);
    // Keeps 14 extra pixels at the bottom for the scale bar and its text.
    const QRectF whole = area.adjusted(Padding, Padding, -Padding, -Padding - 14);
    const auto placedIn = [&plan](const QRectF& room) {
        return PlanPlacement(plan, {room.left(), room.top(), room.width(), room.height()},
                             {.leastExtent = 1.0});
    };
    // beside gives up the key's width plus padding on the left and NorthWidth on the right; below
    // gives up the key's height plus half the padding at the top.
    const QRectF beside = whole.adjusted(key.width() + Padding, 0, -NorthWidth, 0);
    const QRectF below = whole.adjusted(0, key.height() + Padding / 2, 0, 0);
    const PlanPlacement besideFit = placedIn(beside);
    const PlanPlacement belowFit = placedIn(below);
    // A larger scale means a bigger picture; on a tie the plan goes beside the key.
    const bool besideIsLarger = besideFit.scale() >= belowFit.scale();
    const QRectF inner = besideIsLarger ? beside : below;
    const PlanPlacement& fit = besideIsLarger ? besideFit : belowFit;
    const auto at = [&fit](double x, double y) {
        return QPointF(fit.pictureX(x), fit.pictureY(y));
    };

    QPolygonF trackLine;
    // Draws about 4000 points at most; e.g. 10,000 points give step 2, so every second point is
    // drawn, 5,000 in all.
    const std::size_t step = std::max<std::size_t>(1, track.size() / 4000);
    for (std::size_t i = 0; i < track.size(); i += step) {
        trackLine << at(track[i].x(), track[i].y());
    }
    // The last point is added again so the drawn loop closes even when the step skips it.
    trackLine << at(track.back().x(), track.back().y());
    painter.setPen(QPen(RoadColour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(trackLine);

    QPolygonF circuitLine;
    for (int k = 1; k <= PointCount; ++k) {
        circuitLine << at(state.Circuit(k, 1), state.Circuit(k, 2));
    }
    painter.setPen(QPen(CircuitColour, 1.5));
    painter.drawPolyline(circuitLine);

    // The start line across the road at point 1, and the way the lap goes from it.
    const QPointF start = circuitLine.front();
    // The lap's direction runs from point 1 toward point 2; across is its perpendicular, so the
    // start line is 18 px long and centred on point 1.
    const QPointF along = Unit(circuitLine[1] - start);
    const QPointF across(-along.y(), along.x());
    painter.setPen(QPen(StartColour, 3));
    painter.drawLine(start - across * 9, start + across * 9);
    const QPointF tip = start + along * 24;
    painter.setPen(QPen(StartColour, 2));
    painter.drawLine(start, tip);
    painter.setBrush(StartColour);
    // The head's tip lies 28 px from the start and its base 10 px back, so the head covers the end
    // of the 24 px shaft.
    PaintArrowHead(painter, tip + along * 4, along, 10);
    painter.setBrush(Qt::NoBrush);

    // What is what, north up, and a scale bar.
    QPointF item = key.topLeft() + QPointF(0, 4);
    const auto keyItem = [&](const QPen& pen, const QString& text) {
        painter.setPen(pen);
        painter.drawLine(item, item + QPointF(18, 0));
        painter.setPen(AxisColour);
        painter.drawText(item + QPointF(KeyTextLeft, metrics.ascent() / 2.0 - 1), text);
        item += QPointF(0, metrics.height() + 2);
    };
    keyItem(QPen(RoadColour, 7), KeyTexts[0]);
    keyItem(QPen(CircuitColour, 1.5), KeyTexts[1]);
    keyItem(QPen(StartColour, 3), KeyTexts[2]);
    painter.setPen(AxisColour);
    // The arrow stands in the top right corner: a 12 px shaft, a head tipped 14 px up, and "N"
    // right-aligned under it.
    const QPointF north(area.right() - Padding, area.top() + Padding + 14);
    painter.drawLine(north, north - QPointF(0, 12));
    painter.setBrush(AxisColour);
    PaintArrowHead(painter, north - QPointF(0, 14), QPointF(0, -1), 6);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QRectF(north.x() - 20, north.y() + 1, 20, 14), Qt::AlignRight,
                     QStringLiteral("N"));
    // fit.scale() is in pixels per metre, so the bar is a round length near a quarter of the
    // plan's width; e.g. 400 px at 0.5 px/m gives 200 m, so a 100 px bar.
    const double metres = RoundLength(inner.width() / 4 / fit.scale());
    const double bar = metres * fit.scale();
    const QPointF barLeft(area.left() + Padding, area.bottom() - Padding);
    painter.drawLine(barLeft, barLeft + QPointF(bar, 0));
    painter.drawLine(barLeft, barLeft - QPointF(0, 4));
    painter.drawLine(barLeft + QPointF(bar, 0), barLeft + QPointF(bar, -4));
    painter.drawText(QRectF(barLeft.x() + bar + 6, barLeft.y() - 12, 120, 16),
                     Qt::AlignLeft | Qt::AlignVCenter, LengthText(metres));
}

void PaintProfile(QPainter& painter, const QRectF& area, const ImportedCircuit& circuit) {
    const ModGlobal& state = *circuit.circuit.state;
    const TrackLoop& loop = circuit.driven;
    // The vertical range covers both the track's heights and the circuit's, so neither line is
    // clipped.
    double low = state.Circuit(1, 3);
    double high = low;
    for (const LoopPoint& point : loop.points) {
        low = std::min(low, point.height);
        high = std::max(high, point.height);
    }
    for (int k = 1; k <= PointCount; ++k) {
        low = std::min(low, state.Circuit(k, 3));
        high = std::max(high, state.Circuit(k, 3));
    }
    const double middle = (low + high) / 2;
    // The span is at least 2 m and then 10% wider; e.g. heights 100 to 101 m give 2.2 m, so 99.4
    // to 101.6 m.
    const double span = std::max(high - low, 2.0) * 1.1;
    low = middle - span / 2;
    high = middle + span / 2;

    const QFontMetrics metrics = painter.fontMetrics();
    // The label column is sized to the widest label it expects.
    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("-0000.0 m")) + 6;
    const double title = metrics.height() + 10;
    const QRectF plot(area.left() + labelWidth, area.top() + title,
                      area.width() - labelWidth - Padding, area.height() - title - 20);
    // x maps distance 0 to loop.length across the plot; y maps low to the bottom and high to the
    // top.
    const auto at = [&](double distance, double height) {
        return QPointF(plot.left() + distance / loop.length * plot.width(),
                       plot.bottom() - (height - low) / (high - low) * plot.height());
    };

    painter.setPen(AxisColour);
    painter.drawRect(plot);
    painter.drawText(QRectF(area.left(), area.top() + 2, area.width(), title), Qt::AlignLeft,
                     loop.hasElevation
                         ? QStringLiteral("Height along the lap: the track's (grey), the "
                                          "circuit's (blue)")
                         : QStringLiteral("Height along the lap: the track has no heights, the "
                                          "circuit is level"));
    painter.drawText(QRectF(area.left(), plot.top() - 8, labelWidth - 4, 16), Qt::AlignRight,
                     QStringLiteral("%1 m").arg(high, 0, 'f', 1));
    painter.drawText(QRectF(area.left(), plot.bottom() - 8, labelWidth - 4, 16), Qt::AlignRight,
                     QStringLiteral("%1 m").arg(low, 0, 'f', 1));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 2, 60, 16), Qt::AlignLeft,
                     QStringLiteral("0"));
    painter.drawText(QRectF(plot.right() - 100, plot.bottom() + 2, 100, 16), Qt::AlignRight,
                     QStringLiteral("%1 km").arg(loop.length / 1000, 0, 'f', 2));

    // The clip is saved and restored, so it does not reach later painting.
    painter.save();
    painter.setClipRect(plot);
    if (loop.hasElevation) {
        std::vector<QPointF> own;
        own.reserve(loop.points.size() + 1);
        for (std::size_t i = 0; i < loop.points.size(); ++i) {
            own.push_back(at(loop.along[i], loop.points[i].height));
        }
        // Closes the profile at the lap's length with the first point's height, since the lap ends
        // where it started.
        own.push_back(at(loop.length, loop.points.front().height));
        painter.setPen(QPen(TrackColour, 1));
        painter.drawPolyline(Thinned(own, plot.left(), plot.width()));
    }
    QPolygonF heights;
    for (int k = 1; k <= PointCount; ++k) {
        // Circuit points are spread evenly from 0 to the lap's length; with 100 points, point 51
        // sits at 50/99 of it.
        heights << at(loop.length * (k - 1) / (PointCount - 1), state.Circuit(k, 3));
    }
    painter.setPen(QPen(CircuitColour, 2));
    painter.drawPolyline(heights);
    painter.restore();
}

} // namespace

TrackPreview::TrackPreview(QWidget* parent) : QWidget(parent) {
    // Auto-fill with a white Window colour gives the picture a white background.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void TrackPreview::showCircuit(std::shared_ptr<const ImportedCircuit> circuit,
                               const QString& note) {
    circuit_ = std::move(circuit);
    note_ = note;
    // update only schedules a repaint; paintEvent reads circuit_ and note_ then.
    update();
}

QSize TrackPreview::sizeHint() const {
    return {440, 440 + ProfileHeight};
}

QSize TrackPreview::minimumSizeHint() const {
    return {240, 240 + ProfileHeight};
}

void TrackPreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all = rect();
    // With no circuit, only the note is painted, word-wrapped in the middle.
    if (circuit_ == nullptr) {
        painter.setPen(AxisColour);
        painter.drawText(all.adjusted(Padding, Padding, -Padding, -Padding),
                         Qt::AlignCenter | Qt::TextWordWrap, note_);
        return;
    }
    const QRectF plan(all.left(), all.top(), all.width(), all.height() - ProfileHeight);
    // The profile starts Padding in from the left and is half a padding shorter than its strip.
    const QRectF profile(all.left() + Padding, plan.bottom(), all.width() - Padding,
                         ProfileHeight - Padding / 2);
    PaintPlan(painter, plan, *circuit_);
    // A light line separates the plan from the profile.
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    painter.drawLine(plan.bottomLeft(), plan.bottomRight());
    PaintProfile(painter, profile, *circuit_);
}

} // namespace korlan
