/*
 * Draws a logged lap over the strategy chart and describes it as text. DrawLoggedLap saves the
 * surface's pen and current point, draws the speed samples as a dashed polyline through DashedLine
 * and the engine-on stretches as a bar at a fixed height, then restores what it saved.
 * LoggedLapLegend and LoggedLapLine build the legend and a one-line comparison with the plan; the
 * comparison takes signed differences of switch points and lap time from CompareWithPlan.
 */
#include "loggedlapdrawing.h"

#include "chartdrawing.h"
#include "surface.h"
#include "tracktables.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korlan {

namespace {

// The pattern repeats every 150 twips: a 90-twip dash, then a 60-twip gap.
constexpr double DashTwips = 90.0;
constexpr double GapTwips = 60.0;
constexpr float EngineBarY = 1030.0F;
constexpr int CurvePixels = 2;
constexpr int EngineBarPixels = 3;

float F(double twips) {
    return static_cast<float>(twips);
}

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The polyline through `points` in dashes that run on across its corners.
void DashedLine(const std::vector<Point>& points, toolkit::Surface& surface) {
    // Because the phase carries over between segments, a 100-twip segment draws 90, then uses 10
    // of the gap, and the next segment starts with the remaining 50 of gap.
    double phase = 0.0; // twips into the present dash and gap
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1];
        const Point b = points[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double along = 0.0;
        while (along < length) {
            const bool inDash = phase < DashTwips;
            const double left = inDash ? DashTwips - phase : DashTwips + GapTwips - phase;
            const double step = std::min(left, length - along);
            if (inDash && length > 0.0) {
                const double from = along / length;
                const double to = (along + step) / length;
                surface.line(F(a.x + (b.x - a.x) * from), F(a.y + (b.y - a.y) * from),
                             F(a.x + (b.x - a.x) * to), F(a.y + (b.y - a.y) * to));
            }
            along += step;
            // Wrapping at 150 makes the phase land on exactly 90 at a dash's end, so the next step
            // covers the gap.
            phase = std::fmod(phase + step, DashTwips + GapTwips);
        }
    }
}

} // namespace

QColor LoggedLapColour() {
    return {230, 110, 0};
}

void DrawLoggedLap(const ModGlobal& state, const LoggedRunView& run, toolkit::Surface& surface) {
    const QColor pen = surface.penColour();
    const int width = surface.penWidth();
    const float currentX = surface.currentX();
    const float currentY = surface.currentY();

    const ChartScales scales = ChartScalesOf(state);
    const double lapLength = LapLength(state);
    // Distances are clamped to the lap, so samples before 0 or past the lap's end are drawn at the
    // chart's edges.
    const auto inLap = [lapLength](double distance) {
        return std::clamp(distance, 0.0, lapLength);
    };
    std::vector<Point> curve;
    for (const auto& [distance, speed] : run.lapSpeeds()) {
        // Speed 67 lands at y = 100 and each unit below it moves 30 twips down; for example, speed
        // 60 gives y = 310.
        curve.push_back({scales.x(inLap(distance)), 100.0 + (67.0 - speed) * 30.0});
    }
    surface.setPenColour(LoggedLapColour());
    surface.setPenWidth(CurvePixels);
    DashedLine(curve, surface);

    surface.setPenWidth(EngineBarPixels);
    for (const auto& [from, to] : run.lap().engineOn) {
        surface.line(F(scales.x(inLap(from))), EngineBarY, F(scales.x(inLap(to))), EngineBarY);
    }

    // The saved pen and current point are restored, so later drawing is unchanged by the log.
    surface.setPenColour(pen);
    surface.setPenWidth(width);
    surface.setCurrentX(currentX);
    surface.setCurrentY(currentY);
}

QString LoggedLapLegend(const LoggedRunView& run) {
    return QStringLiteral("- - logged lap %1").arg(run.lap().lap);
}

QString LoggedLapLine(const LoggedRunView& run) {
    const LoggedLap& lap = run.lap();
    const VersusPlan versus = CompareWithPlan(lap, run.plan);
    const auto difference = [](const std::optional<double>& value, int decimals,
                               const QString& unit) {
        if (!value) {
            return QStringLiteral("-");
        }
        const QString text = QString::number(*value, 'f', decimals);
        // A "+" is added only for positive values that do not round to zero: with 0 decimals 3.6 m
        // shows "+4 m", and with 1 decimal 0.04 s shows "0.0 s". Negative values bring their own
        // "-" from QString::number.
        return (*value > 0.0 && text != QString::number(0.0, 'f', decimals) ? QStringLiteral("+")
                                                                            : QString()) +
               text + unit;
    };
    QStringList stretches;
    for (const auto& [from, to] : lap.engineOn) {
        // Each engine-on stretch is shown in whole metres, such as "120-480 m"; a lap with none
        // reads "nowhere".
        stretches << QStringLiteral("%1-%2 m").arg(std::lround(from)).arg(std::lround(to));
    }
    const QString metres = QStringLiteral(" m");
    // The five-argument arg call fills %3 to %7 in one pass, after %1 and %2 are filled one at a
    // time.
    return QStringLiteral("Logged lap %1: engine on %2; 1st OFF %3, 2nd ON %4, 2nd OFF %5; "
                          "%6 s (%7)")
        .arg(lap.lap)
        .arg(stretches.isEmpty() ? QStringLiteral("nowhere") : stretches.join(QStringLiteral(", ")))
        .arg(difference(versus.deactivation1, 0, metres), difference(versus.activation2, 0, metres),
             difference(versus.deactivation2, 0, metres), QString::number(lap.lapTime, 'f', 1),
             difference(versus.lapTime, 1, QStringLiteral(" s")));
}

} // namespace korlan
