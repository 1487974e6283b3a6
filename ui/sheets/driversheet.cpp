/*
 * Paints the one-page driver sheet of a lap report and hands it to a PDF file or a printer.
 * PaintDriverSheet scales the painter so that all drawing is in tenths of a millimetre on A4,
 * works out the switch plan once, then stacks the header, the optional note, the switch table or
 * the stop statement and the optional logged line from the top down, each helper returning the y
 * below what it drew. The circuit plan and the figures share the band that is left, and the height
 * profile and the footer follow. Each helper sets its own pen, brush and font before drawing and
 * turns antialiasing off again when it is done.
 */
#include "driversheet.h"

#include "laptrace.h"
#include "loggedlapdrawing.h"
#include "planplacement.h"
#include "pulseplantext.h"
#include "savefile.h"
#include "strategycolours.h"
#include "switchpoints.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korlan {

namespace {

// The sheet is laid out in tenths of a millimetre on an A4 page.
constexpr double PageWidth = 2100.0;
// 297 mm in tenths of a millimetre, so A4 in portrait is 2100 by 2970 sheet units.
constexpr double PageHeight = 2970.0;
constexpr double Margin = 150.0;
constexpr double Left = Margin;
constexpr double Right = PageWidth - Margin;
constexpr double ContentWidth = Right - Left;
// Passed to PaintDriverSheet as its dotsPerInch, so 1200 / 254 ≈ 4.72 PDF dots fall on each sheet
// unit.
constexpr int PdfDotsPerInch = 1200;

const QColor Ink(0, 0, 0);
const QColor Quiet(90, 90, 90);
const QColor Rule(170, 170, 170);
const QColor EngineOnShade(224, 224, 224); // the chart's engine-on colour
const QColor TrackOff(185, 185, 185);
const QColor Warning(160, 0, 0); // a stop, a rule the lap breaks
const QString SheetFamily = QStringLiteral("DejaVu Sans");

// A font of `points` points in sheet units.
QFont SheetFont(double points, bool bold = false) {
    QFont font(SheetFamily);
    // A point is 1/72 inch and a sheet unit is 1/254 inch, so 12 points become 12 × 254 / 72 ≈
    // 42.3, rounded to 42 units; the size is given in pixels, which are sheet units under the
    // painter's scale.
    font.setPixelSize(static_cast<int>(std::lround(points * 254.0 / 72.0)));
    font.setBold(bold);
    return font;
}

QString Metres(int metres) {
    return QStringLiteral("%1 m").arg(metres);
}

QString Kilometres(int metres) {
    // Three decimals, so 1250 m reads "1.250 km" and 300 m reads "0.300 km".
    return QString::number(metres / 1000.0, 'f', 3) + QStringLiteral(" km");
}

// The font at `points`, made smaller where `text` would not fit `width`: a long name or a big
// number keeps the whole of its text.
QFont Fitted(const QString& text, double points, bool bold, double width) {
    QFont font = SheetFont(points, bold);
    // Shrinks half a point at a time and stops at 6 points, so text that is still too wide at 6
    // points is drawn at that size anyway.
    while (points > 6.0 && QFontMetricsF(font).horizontalAdvance(text) > width) {
        points -= 0.5;
        font = SheetFont(points, bold);
    }
    return font;
}

void Text(QPainter& painter, const QRectF& box, int flags, const QString& text, const QFont& font,
          const QColor& colour = Ink) {
    // Font and pen are set on every call, so no caller has to restore them; the brush is left as
    // it is.
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, flags, text);
}

// A filled circle in the marker's colour with its number in white.
void Badge(QPainter& painter, QPointF centre, double diameter, int number, const QColor& colour,
           double points) {
    // The disc is drawn without an outline, and the brush is cleared afterwards so that later
    // lines, polylines and rectangles are not filled.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter / 2.0, diameter / 2.0);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - diameter / 2.0, centre.y() - diameter / 2.0, diameter, diameter);
    Text(painter, box, Qt::AlignCenter, QString::number(number), SheetFont(points, true),
         Qt::white);
}

double LapLength(const ModGlobal& track) {
    // The lap's length is the cumulative distance at the last surveyed point, PointCount.
    return track.CumDistance(PointCount);
}

// The stretches where the engine runs, in metres from the start line, within the lap.
std::vector<std::pair<double, double>> EnginePhases(const SwitchPlan& plan, double lapEnd) {
    // Switches are taken in the order the plan lists them, and each switch met while the engine
    // runs closes a phase. Example: on at the start, OFF at 300 and ON at 900 give (0, 300) and
    // (900, lapEnd).
    std::vector<std::pair<double, double>> phases;
    bool running = plan.onAtStart;
    double from = 0.0;
    for (const EngineSwitch& change : plan.switches) {
        if (running) {
            phases.emplace_back(from, change.distance);
        }
        running = change.on;
        from = change.distance;
    }
    // A phase still open after the last switch runs to lapEnd; with no switches and the engine on
    // at the start, the whole lap is one phase.
    if (running) {
        phases.emplace_back(from, lapEnd);
    }
    return phases;
}

double Header(QPainter& painter, const LapReport& report) {
    double y = Margin;
    // The title and the date share one box: one is aligned left, the other right.
    Text(painter, QRectF(Left, y, ContentWidth, 110), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("Driver sheet"), SheetFont(24, true));
    Text(painter, QRectF(Left, y, ContentWidth, 110), Qt::AlignRight | Qt::AlignVCenter,
         report.date.toString(Qt::ISODate), SheetFont(14));
    y += 130;
    const QFont about = SheetFont(13);
    const QFont kindFont = SheetFont(13, true);
    const QString kind = LapKindText(report.firstLap);
    // A long circuit name gives way to the lap kind beside it: its middle is left out.
    const QFontMetricsF aboutMetrics(about);
    // The room for the name is the width minus the bold lap kind, a 60-unit gap and the fixed
    // words of the line with the lap limit, so the elided name fills exactly what is left.
    const double nameRoom = ContentWidth - QFontMetricsF(kindFont).horizontalAdvance(kind) - 60 -
                            aboutMetrics.horizontalAdvance(
                                QStringLiteral("Circuit: , %1").arg(Metres(report.lapLimit)));
    const QString name = aboutMetrics.elidedText(report.circuit, Qt::ElideMiddle, nameRoom);
    Text(painter, QRectF(Left, y, ContentWidth, 65), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("Circuit: %1, %2").arg(name, Metres(report.lapLimit)), about);
    Text(painter, QRectF(Left, y, ContentWidth, 65), Qt::AlignRight | Qt::AlignVCenter, kind,
         kindFont);
    y += 65;
    Text(painter, QRectF(Left, y, ContentWidth, 65), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("Car: %1").arg(report.car), about);
    // 85 rather than 65 leaves a 20-unit gap above the rule.
    y += 85;
    painter.setPen(QPen(Rule, 4));
    painter.drawLine(QPointF(Left, y), QPointF(Right, y));
    return y + 30;
}

// How much of its full size the switch table takes: all of it for the strategy's three switches;
// the many switches of a pulse plan share the room of four rows, which leaves the figures theirs.
double TableScale(std::size_t switches) {
    // Example: three switches make four rows and keep a scale of 1.0; seven switches make eight
    // rows and a scale of 0.5, so each row is 75 high and the table stays as tall as four full
    // rows.
    constexpr std::size_t FullRows = 4; // the start row and three switches
    return switches + 1 <= FullRows
               ? 1.0
               : static_cast<double>(FullRows) / static_cast<double>(switches + 1);
}

// The switch table in large type; returns the y below it.
double SwitchTable(QPainter& painter, const LapReport& report, const SwitchPlan& plan, double y) {
    const double scale = TableScale(plan.switches.size());
    // Fonts shrink with the rows but have floors of 8 and 9 points, so a very long plan keeps
    // readable type even when its rows get small.
    const double rowHeight = 150.0 * scale;
    constexpr double TextLeft = Left + 150.0;
    constexpr double KilometreRight = Left + 1330.0;
    constexpr double ColumnWidth = 420.0;
    // The switch text runs from TextLeft up to the kilometre column: 1330 − 420 − 150 = 760 units
    // wide.
    constexpr double SwitchWidth = KilometreRight - ColumnWidth - TextLeft;
    const double largePoints = std::max(28.0 * scale, 8.0);
    const QFont large = SheetFont(largePoints, true);
    const QFont column = SheetFont(std::max(16.0 * scale, 9.0));

    Text(painter, QRectF(KilometreRight - ColumnWidth, y, ColumnWidth, 60),
         Qt::AlignRight | Qt::AlignBottom, QStringLiteral("from the start line"), SheetFont(11),
         Quiet);
    Text(painter, QRectF(Right - ColumnWidth, y, ColumnWidth, 60), Qt::AlignRight | Qt::AlignBottom,
         QStringLiteral("still to go to the line"), SheetFont(11), Quiet);
    y += 60;

    Text(painter, QRectF(TextLeft, y, ContentWidth - 150, rowHeight),
         Qt::AlignLeft | Qt::AlignVCenter,
         plan.onAtStart ? QStringLiteral("Engine ON from the start")
                        : QStringLiteral("Engine OFF from the start"),
         large);
    y += rowHeight;

    int number = 0;
    for (const EngineSwitch& change : plan.switches) {
        painter.setPen(QPen(Rule, 3));
        painter.drawLine(QPointF(Left, y), QPointF(Right, y));
        // Badges count from 1 in the plan's order; Plan and Profile number the same switches in
        // the same way, so one number means one switch on all three.
        Badge(painter, QPointF(Left + 55, y + rowHeight / 2), 100 * scale, ++number,
              MarkerColour(change.boundary), 20 * scale);
        const QString what = (change.on ? QStringLiteral("ON at ") : QStringLiteral("OFF at ")) +
                             Metres(change.distance);
        Text(painter, QRectF(TextLeft, y, SwitchWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
             what, Fitted(what, largePoints, true, SwitchWidth));
        const QString from = Kilometres(change.distance);
        Text(painter, QRectF(KilometreRight - ColumnWidth, y, ColumnWidth, rowHeight),
             Qt::AlignRight | Qt::AlignVCenter, from, column);
        // The distance to go is measured to the lap limit, not to the surveyed track's length.
        const QString toGo = Metres(report.lapLimit - change.distance) + QStringLiteral(" to go");
        Text(painter, QRectF(Right - ColumnWidth, y, ColumnWidth, rowHeight),
             Qt::AlignRight | Qt::AlignVCenter, toGo, column);
        y += rowHeight;
    }
    if (plan.switches.empty()) {
        Text(painter, QRectF(TextLeft, y, ContentWidth - 150, 80), Qt::AlignLeft | Qt::AlignTop,
             plan.onAtStart ? QStringLiteral("No switch: the engine runs the whole lap.")
                            : QStringLiteral("No switch: the engine never runs."),
             SheetFont(14), Quiet);
        y += 80;
    }
    painter.setPen(QPen(Rule, 4));
    painter.drawLine(QPointF(Left, y), QPointF(Right, y));
    return y + 50;
}

// The one-line note of a lap that breaks a rule of a drivable plan; returns the y below it.
double Note(QPainter& painter, const LapReport& report, double y) {
    // One line only: a long note is drawn in smaller bold type instead of wrapping.
    Text(painter, QRectF(Left, y, ContentWidth, 70), Qt::AlignLeft | Qt::AlignVCenter, report.note,
         Fitted(report.note, 13, true, ContentWidth), Warning);
    return y + 90;
}

// The logged lap beside the plan, under the switch table; returns the y below it.
double LoggedLine(QPainter& painter, const LapReport& report, double y) {
    Text(painter, QRectF(Left, y, ContentWidth, 70), Qt::AlignLeft | Qt::AlignVCenter,
         report.logged, Fitted(report.logged, 13, false, ContentWidth), LoggedLapColour());
    return y + 90;
}

// In place of the switch table for a lap that does not finish: where the car stops, in large
// type; returns the y below it.
double StopStatement(QPainter& painter, const LapReport& report, double y) {
    constexpr double Height = 340.0;
    // A fixed 340-unit box: the stop text wraps inside it at 28 points.
    Text(painter, QRectF(Left, y, ContentWidth, Height),
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, report.stop, SheetFont(28, true),
         Warning);
    y += Height;
    painter.setPen(QPen(Rule, 4));
    painter.drawLine(QPointF(Left, y), QPointF(Right, y));
    return y + 50;
}

// Maps the circuit's plane (metres, y up) into a box of the sheet.
class PlanMapping {
public:
    // The circuit's plan points are fitted into the box by PlanPlacement; both operators map
    // metres to sheet units through it.
    PlanMapping(const ModGlobal& track, const QRectF& box)
        : fit_(CircuitPlanPoints(track.Circuit), {box.left(), box.top(), box.width(), box.height()},
               {.leastExtent = 1.0}) {}
    [[nodiscard]] QPointF operator()(double x, double y) const {
        return {fit_.pictureX(x), fit_.pictureY(y)};
    }
    [[nodiscard]] QPointF operator()(const RoadPoint& road) const {
        return (*this)(road.x, road.y);
    }

private:
    PlanPlacement fit_;
};

// The track from distance `from` to `to` (metres) as a line through the surveyed points.
QPolygonF Stretch(const ModGlobal& track, const PlanMapping& map, double from, double to) {
    QPolygonF line;
    // The line starts and ends at the road points for `from` and `to`; the strict comparisons take
    // only surveyed points lying between them, so neither end is added twice.
    line << map(RoadAt(track, from));
    for (int k = 2; k <= PointCount; ++k) {
        if (track.CumDistance(k) > from && track.CumDistance(k) < to) {
            line << map(track.Circuit(k, 1), track.Circuit(k, 2));
        }
    }
    line << map(RoadAt(track, to));
    return line;
}

// Where the car stops: a cross in the warning colour.
void StopMark(QPainter& painter, QPointF at, double size) {
    painter.setPen(QPen(Warning, 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at + QPointF(-size, -size), at + QPointF(size, size));
    painter.drawLine(at + QPointF(-size, size), at + QPointF(size, -size));
}

QPointF Unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    // A zero-length vector gives (1, 0), so the start line and the arrow still get a direction
    // instead of a division by zero.
    return length > 0 ? v / length : QPointF(1, 0);
}

void Plan(QPainter& painter, const LapReport& report, const SwitchPlan& plan, const QRectF& box) {
    const ModGlobal& track = *report.track;
    Text(painter, QRectF(box.left(), box.top(), box.width(), 70), Qt::AlignLeft | Qt::AlignTop,
         QStringLiteral("Circuit"), SheetFont(14, true));
    // The insets leave room for the title above and the key below the drawing.
    const QRectF area = box.adjusted(70, 120, -70, -130);
    const PlanMapping map(track, area);
    const double lap = LapLength(track);
    painter.setRenderHint(QPainter::Antialiasing);

    const auto trackPen = [](const QColor& colour) {
        return QPen(colour, 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };
    // The whole track is drawn first in the engine-off grey; the engine-on stretches are then
    // drawn over it in ink.
    painter.setPen(trackPen(TrackOff));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(Stretch(track, map, 0.0, lap));
    // Close the loop when the last point lies near the first, as on a real circuit.
    const QPointF first = map(track.Circuit(1, 1), track.Circuit(1, 2));
    const QPointF last = map(track.Circuit(PointCount, 1), track.Circuit(PointCount, 2));
    // The loop is closed only when the gap between the last and the first point is under an eighth
    // of the area's width.
    if (std::hypot(first.x() - last.x(), first.y() - last.y()) < area.width() / 8.0) {
        painter.drawLine(last, first);
    }
    painter.setPen(trackPen(Ink));
    for (const auto& [from, to] : EnginePhases(plan, lap)) {
        // The end is clamped to the track's length in case a switch lies beyond the surveyed lap.
        painter.drawPolyline(Stretch(track, map, from, std::min(to, lap)));
    }

    // The start line across the track, and the driving direction beside it.
    const QPointF ahead = Unit(map(RoadAt(track, std::min(30.0, lap))) - first);
    const QPointF across(-ahead.y(), ahead.x());
    painter.setPen(QPen(Ink, 10, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(first - across * 60, first + across * 60);
    Text(painter, QRectF(first - across * 150 - QPointF(120, 40), QSizeF(240, 80)), Qt::AlignCenter,
         QStringLiteral("START"), SheetFont(11, true));
    // Beside the track a little after the start, pointing the way the car drives.
    const QPointF from = map(RoadAt(track, lap * 0.04));
    const QPointF to = map(RoadAt(track, lap * 0.08));
    const QPointF direction = Unit(to - from);
    const QPointF side(-direction.y(), direction.x());
    const QPointF tail = from + direction * 20 + side * 70;
    const QPointF head = to - direction * 20 + side * 70;
    painter.setPen(QPen(Ink, 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tail, head);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawPolygon(QPolygonF{head + direction * 40, head - direction * 20 + side * 30,
                                  head - direction * 20 - side * 30});
    painter.setBrush(Qt::NoBrush);

    // Numbered switch points are shown only when the lap finishes; a stopped lap shows the cross
    // where it stops instead.
    if (report.stop.isEmpty()) {
        int number = 0;
        for (const EngineSwitch& change : plan.switches) {
            Badge(painter, map(RoadAt(track, change.distance)), 80, ++number,
                  MarkerColour(change.boundary), 14);
        }
    } else {
        StopMark(painter, map(RoadAt(track, report.stopDistance)), 50);
    }

    // Key below the plan.
    const double keyY = box.bottom() - 60;
    painter.setPen(trackPen(Ink));
    painter.drawLine(QPointF(box.left() + 80, keyY), QPointF(box.left() + 200, keyY));
    Text(painter, QRectF(box.left() + 230, keyY - 40, 400, 80), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("engine on"), SheetFont(11));
    painter.setPen(trackPen(TrackOff));
    painter.drawLine(QPointF(box.left() + 600, keyY), QPointF(box.left() + 720, keyY));
    Text(painter, QRectF(box.left() + 750, keyY - 40, 400, 80), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("engine off"), SheetFont(11));
    // Antialiasing is switched off again so that later drawing on the painter is not antialiased.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void Figures(QPainter& painter, const LapReport& report, const QRectF& box) {
    Text(painter, QRectF(box.left(), box.top(), box.width(), 70), Qt::AlignLeft | Qt::AlignTop,
         QStringLiteral("Figures"), SheetFont(14, true));
    // Each figure 170 high where the box has room, closer together (in smaller type) where the
    // switch table leaves it less.
    const double room = (box.height() - 120) / static_cast<double>(report.figures.size());
    const double scale = std::clamp(room / 170.0, 0.6, 1.0);
    double y = box.top() + 120;
    for (const auto& [heading, value] : report.figures) {
        Text(painter, QRectF(box.left(), y, box.width(), 60 * scale),
             Qt::AlignLeft | Qt::AlignVCenter, heading, SheetFont(12 * scale), Quiet);
        // The value sits 55 units below its heading and shrinks further when it is wider than the
        // box.
        Text(painter, QRectF(box.left(), y + 55 * scale, box.width(), 100 * scale),
             Qt::AlignLeft | Qt::AlignVCenter, value, Fitted(value, 20 * scale, true, box.width()));
        y += 170 * scale;
    }
}

} // namespace

int KilometreLabelStep(double lapLength, double width, double labelWidth) {
    // Steps are tried from the smallest up, and the first whose labels lie at least labelWidth
    // apart wins. Example: a 20000 m lap on 1600 units gives 40 for 500 m, 80 for 1000 m and 160
    // for 2000 m, so 2000 with 150-wide labels. A lap of zero or less returns 500.
    for (const int step : {500, 1000, 2000, 5000, 10000}) {
        if (lapLength <= 0 || width * step / lapLength >= labelWidth) {
            return step;
        }
    }
    // Reached only when even 10000 m would crowd the labels.
    return 20000;
}

namespace {

void Profile(QPainter& painter, const LapReport& report, const SwitchPlan& plan,
             const QRectF& box) {
    const ModGlobal& track = *report.track;
    Text(painter, QRectF(box.left(), box.top(), box.width(), 70), Qt::AlignLeft | Qt::AlignTop,
         QStringLiteral("Height profile and engine phases"), SheetFont(14, true));
    Text(painter, QRectF(box.left(), box.top(), box.width(), 70), Qt::AlignRight | Qt::AlignTop,
         QStringLiteral("grey: engine on"), SheetFont(11), Quiet);
    // The area starts 130 units in, leaving room for the height labels, which end 120 units in.
    const QRectF area(box.left() + 130, box.top() + 150, box.width() - 150, box.height() - 240);
    const double lap = LapLength(track);
    double low = track.Circuit(1, 3);
    double high = low;
    for (int k = 2; k <= PointCount; ++k) {
        low = std::min(low, track.Circuit(k, 3));
        high = std::max(high, track.Circuit(k, 3));
    }
    // The span is at least 1 m and the lap at least 1 m in `x`, so a flat or empty track divides
    // by no zero.
    const double span = std::max(high - low, 1.0);
    const auto x = [&](double d) { return area.left() + area.width() * d / std::max(lap, 1.0); };
    const auto y = [&](double h) {
        // The lowest point is drawn at 8% of the area's height and the highest at 92%, keeping the
        // curve clear of the frame.
        return area.bottom() - area.height() * (0.08 + 0.84 * (h - low) / span);
    };

    for (const auto& [from, to] : EnginePhases(plan, lap)) {
        painter.fillRect(
            QRectF(QPointF(x(from), area.top()), QPointF(x(std::min(to, lap)), area.bottom())),
            EngineOnShade);
    }
    painter.setPen(QPen(Rule, 3));
    painter.drawRect(area);

    // Distance ticks every 500 m, labelled as often as the labels leave room; heights at the
    // lowest and highest point, each label as wide as its text.
    const QFont scaleFont = SheetFont(10);
    const QFontMetricsF scaleMetrics(scaleFont);
    const auto kmText = [](int d) {
        return QString::number(d / 1000.0, 'f', 1) + QStringLiteral(" km");
    };
    const int labelStep = KilometreLabelStep(
        lap, area.width(), scaleMetrics.horizontalAdvance(kmText(static_cast<int>(lap))) + 40);
    // Ticks fall every 500 m; since every label step is a multiple of 500, each label lands on a
    // tick.
    for (int d = 0; d <= static_cast<int>(lap); d += 500) {
        painter.setPen(QPen(Quiet, 3));
        painter.drawLine(QPointF(x(d), area.bottom()), QPointF(x(d), area.bottom() + 20));
        if (d % labelStep == 0) {
            Text(painter, QRectF(x(d) - 150, area.bottom() + 25, 300, 60), Qt::AlignCenter,
                 kmText(d), scaleFont, Quiet);
        }
    }
    for (const double h : {low, high}) {
        const QString text = QString::number(h, 'f', 1) + QStringLiteral(" m");
        // Each label is at least 120 units wide and grows with its text, its right edge fixed at
        // 120 units into the box, just left of the area.
        const double width = std::max(120.0, scaleMetrics.horizontalAdvance(text) + 10);
        Text(painter, QRectF(box.left() + 120 - width, y(h) - 30, width, 60),
             Qt::AlignRight | Qt::AlignVCenter, text, scaleFont, Quiet);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF curve;
    for (int k = 1; k <= PointCount; ++k) {
        curve << QPointF(x(track.CumDistance(k)), y(track.Circuit(k, 3)));
    }
    painter.setPen(QPen(Ink, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(curve);

    if (report.stop.isEmpty()) {
        int number = 0;
        for (const EngineSwitch& change : plan.switches) {
            const QColor colour = MarkerColour(change.boundary);
            painter.setPen(QPen(colour, 8));
            painter.drawLine(QPointF(x(change.distance), area.top()),
                             QPointF(x(change.distance), area.bottom()));
            Badge(painter, QPointF(x(change.distance), area.top()), 70, ++number, colour, 12);
        }
    } else {
        // Only the line's x is clamped to the lap; the cross is placed on the curve at the height
        // of the stop distance.
        const double at = x(std::min(report.stopDistance, lap));
        painter.setPen(QPen(Warning, 8));
        painter.drawLine(QPointF(at, area.top()), QPointF(at, area.bottom()));
        StopMark(painter, QPointF(at, y(HeightAt(track, report.stopDistance))), 35);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void Footer(QPainter& painter, const LapReport& report) {
    // The footer names the plan as the pulse plan's text or the strategy's three switch distances.
    const QString plan = report.pulses
                             ? QStringLiteral("pulse plan %1 m")
                                   .arg(QString::fromStdString(PulsePlanText(*report.pulses)))
                             : QStringLiteral("strategy D1 %1 m, A2 %2 m, D2 %3 m")
                                   .arg(report.strategy.deactivation1)
                                   .arg(report.strategy.activation2)
                                   .arg(report.strategy.deactivation2);
    const QString line =
        QStringLiteral("Korlan · %1 · %2").arg(plan, report.date.toString(Qt::ISODate));
    Text(painter, QRectF(Left, PageHeight - Margin + 20, ContentWidth, 60), Qt::AlignCenter, line,
         Fitted(line, 9, false, ContentWidth), Quiet);
}

} // namespace

void PaintDriverSheet(QPainter& painter, const QRectF& page, double dotsPerInch,
                      const LapReport& report) {
    painter.save();
    // Example: 1200 dots per inch make 1200 / 254 ≈ 4.72 device units per tenth of a millimetre.
    const double unit = dotsPerInch / 254.0; // device units per tenth of a millimetre
    // The fit is never above 1, so the sheet is never enlarged; a page 90% of A4's height scales
    // the whole sheet by 0.9 on both axes.
    const double fit = std::min(
        1.0, std::min(page.width() / (PageWidth * unit), page.height() / (PageHeight * unit)));
    painter.translate(page.topLeft());
    painter.scale(unit * fit, unit * fit);

    // The plan is worked out once and shared by the table, the plan drawing and the profile, so
    // all three show the same switches.
    const SwitchPlan plan = report.pulses ? PlanSwitches(*report.pulses, report.lapLimit)
                                          : PlanSwitches(report.strategy, report.lapLimit);
    double y = Header(painter, report);
    if (!report.note.isEmpty()) {
        y = Note(painter, report, y);
    }
    y = report.stop.isEmpty() ? SwitchTable(painter, report, plan, y)
                              : StopStatement(painter, report, y);
    if (!report.logged.isEmpty()) {
        y = LoggedLine(painter, report, y);
    }
    // The profile normally starts 2030 units down; the plan and figures fill from y to 60 above
    // it, but get at least 400 units, and when they need more the profile moves below them.
    const double profileTop = 2030.0;
    const double planBottom = profileTop - 60;
    const double planHeight = std::max(400.0, planBottom - y);
    Plan(painter, report, plan, QRectF(Left, y, 1180, planHeight));
    // The figures take the column 1230 units in, leaving a 50-unit gap after the 1180-wide plan.
    Figures(painter, report, QRectF(Left + 1230, y, ContentWidth - 1230, planHeight));
    Profile(painter, report, plan,
            QRectF(Left, std::max(profileTop, y + planHeight + 30), ContentWidth, 650));
    Footer(painter, report);
    painter.restore();
}

std::optional<QString> SaveDriverSheetPdf(const QString& path, const LapReport& report) {
    return toolkit::SaveFileAtomically(path, [&report](QIODevice& device, QString& problem) {
        // The PDF is written straight to the device the atomic save provides; the lambda returns
        // whether painting succeeded, and the message is filled in only when the painter cannot
        // begin.
        QPdfWriter pdf(&device);
        pdf.setResolution(PdfDotsPerInch);
        pdf.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setTitle(QStringLiteral("Driver sheet, %1").arg(report.circuit));
        pdf.setCreator(QStringLiteral("Korlan"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            problem = QStringLiteral("the PDF could not be started");
            return false;
        }
        PaintDriverSheet(painter, QRectF(0, 0, pdf.width(), pdf.height()), PdfDotsPerInch, report);
        // The result of end() decides whether the save is kept.
        return painter.end();
    });
}

bool PrintDriverSheet(QPrinter& printer, const LapReport& report) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
    // The painter's origin is the printable area's corner: the full page starts before it.
    const QRectF paintable = printer.pageLayout().paintRectPixels(printer.resolution());
    // Shifting the full page by minus the paintable corner lays the sheet out against the paper's
    // edge, not the printable area's.
    PaintDriverSheet(painter, page.translated(-paintable.topLeft()), printer.resolution(), report);
    return painter.end();
}

} // namespace korlan
