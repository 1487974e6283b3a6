/*
 * Draws a lap on a Qt Charts view: speed in km/h against distance, the circuit's height on a
 * right-hand axis scaled so its profile sits in the lower third, and a full-height shaded band
 * over each plan stretch. showLap rebuilds everything from the empty chart clearLap leaves. It
 * keeps the distance and speed axes so that spaceTicks, run whenever the plot area changes, can
 * pick tick steps from the room the labels have. Until a lap is shown those axes are null and
 * spaceTicks does nothing.
 */
#include "pulseplanchart.h"

#include <QAreaSeries>
#include <QChart>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace korlan {

namespace {

const QColor SpeedColour(0, 0, 192);
const QColor HeightColour(120, 120, 120);
const QColor PulseShade(255, 170, 0, 90);

QValueAxis* Axis(const QString& title, double low, double high, QChart* chart) {
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setRange(low, high);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

// A round step that labels a range of `span` at most `most` times (and never more than ten).
double TickInterval(double span, double most) {
    // Example: span 2000 m with most 10 tries 5, 10, 20… until 2000/200 = 10 fits, giving 200.
    // Clamping keeps at least one label. Spans too wide for ten steps of 5000 fall through to
    // 10000 whatever `most` is.
    most = std::clamp(most, 1.0, 10.0);
    for (const double step : {5.0, 10.0, 20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0,
                              2000.0, 2500.0, 5000.0}) {
        if (span / step <= most) {
            return step;
        }
    }
    return 10000.0;
}

// Labels at least this many times their own extent apart, so that none is cut short.
constexpr double LabelSpacing = 1.8;

// The tick step of `axis` for the room its labels have along the plot.
void SpaceTicks(QValueAxis* axis, double room, bool across) {
    const QFontMetricsF metrics(axis->labelsFont());
    const double extent =
        across ? metrics.horizontalAdvance(QString::number(axis->max(), 'f', 0)) : metrics.height();
    // Room over spaced label extent is how many labels fit. For a 600 px plot whose widest label
    // is 30 px, that is 600/(1.8·30) ≈ 11, which TickInterval clamps to 10.
    const double step = TickInterval(axis->max() - axis->min(), room / (LabelSpacing * extent));
    // The step is set only when it differs, so a relayout that keeps the step leaves the axis
    // untouched.
    if (axis->tickInterval() != step) {
        axis->setTickInterval(step);
    }
}

} // namespace

PulsePlanChart::PulsePlanChart(QWidget* parent) : QChartView(new QChart, parent) {
    chart()->legend()->setVisible(false);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    setRenderHint(QPainter::Antialiasing);
    // The labels are spaced by the room the plot has, at every size and scale.
    connect(chart(), &QChart::plotAreaChanged, this, &PulsePlanChart::spaceTicks);
    clearLap();
}

void PulsePlanChart::spaceTicks() {
    const QRectF plot = chart()->plotArea();
    // Null axes mean no lap is shown; an invalid plot rectangle means the chart has not been laid
    // out yet.
    if (distance_ != nullptr && speed_ != nullptr && plot.isValid()) {
        SpaceTicks(distance_, plot.width(), true);
        SpaceTicks(speed_, plot.height(), false);
    }
}

void PulsePlanChart::clearLap() {
    QChart* c = chart();
    c->removeAllSeries();
    // removeAxis gives the axis back to the caller rather than freeing it, so each one is deleted
    // here.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    // The stored axes are nulled because they were just deleted and spaceTicks must not reach
    // them.
    shaded_ = 0;
    distance_ = nullptr;
    speed_ = nullptr;
}

void PulsePlanChart::showLap(const ModGlobal& track, const LapTrace& trace, const PulsePlan& plan,
                             int lapLimit) {
    clearLap();
    QChart* c = chart();
    // Starting at 10 km/h gives a still trace a usable range. Speeds are m/s times 3.6 and are
    // rounded up to a ten, so 47.3 becomes 50.
    double topSpeed = 10.0;
    for (const LapTraceStep& step : trace.steps) {
        topSpeed = std::max(topSpeed, step.speed * 3.6);
    }
    topSpeed = std::ceil(topSpeed / 10.0) * 10.0;
    // Column 3 of Circuit is read as the height of points 1 to PointCount. Example: low 100 and
    // high 130 give a height axis of 100 to 190 before nice numbers widen it.
    double low = track.Circuit(1, 3);
    double high = low;
    for (int k = 2; k <= PointCount; ++k) {
        low = std::min(low, track.Circuit(k, 3));
        high = std::max(high, track.Circuit(k, 3));
    }
    // The profile fills the lower third of the chart, under the speed curve.
    const double span = std::max(high - low, 1.0);

    // Ticks are anchored at zero with a first step for ten labels; spaceTicks refines it once the
    // plot has a size.
    auto* distance = Axis(QStringLiteral("Distance (m)"), 0.0, lapLimit, c);
    distance->setTickType(QValueAxis::TicksDynamic);
    distance->setTickAnchor(0.0);
    distance->setTickInterval(TickInterval(lapLimit, 10.0));
    auto* speed = Axis(QStringLiteral("Speed (km/h)"), 0.0, topSpeed, c);
    speed->setTickType(QValueAxis::TicksDynamic);
    speed->setTickAnchor(0.0);
    speed->setTickInterval(TickInterval(topSpeed, 10.0));
    auto* height = Axis(QStringLiteral("Height (m)"), low, low + 3.0 * span, c);
    height->applyNiceNumbers();
    c->addAxis(distance, Qt::AlignBottom);
    c->addAxis(speed, Qt::AlignLeft);
    c->addAxis(height, Qt::AlignRight);
    height->setLabelsColor(HeightColour);

    // Every series shares the distance axis and takes one value axis of its own.
    const auto attach = [c, distance](QAbstractSeries* series, QValueAxis* values) {
        c->addSeries(series);
        series->attachAxis(distance);
        series->attachAxis(values);
    };

    // An area with no lower series fills from its top line down to the axis, so each stretch
    // becomes a band up to topSpeed. The line is reparented to the area so both go together.
    for (const PulseStretch& stretch : plan.stretches) {
        auto* top = new QLineSeries(c);
        top->append(stretch.start, topSpeed);
        top->append(stretch.end, topSpeed);
        auto* shade = new QAreaSeries(top);
        top->setParent(shade);
        shade->setBrush(PulseShade);
        shade->setPen(Qt::NoPen);
        attach(shade, speed);
        ++shaded_;
    }

    auto* profile = new QLineSeries(c);
    for (int k = 1; k <= PointCount; ++k) {
        profile->append(track.CumDistance(k), track.Circuit(k, 3));
    }
    profile->setPen(QPen(HeightColour, 1.5));
    attach(profile, height);

    auto* curve = new QLineSeries(c);
    for (const LapTraceStep& step : trace.steps) {
        curve->append(step.distance, step.speed * 3.6);
    }
    curve->setPen(QPen(SpeedColour, 2.0));
    attach(curve, speed);
    // spaceTicks is called directly because a new lap may leave the plot area unchanged, and then
    // no plotAreaChanged arrives.
    distance_ = distance;
    speed_ = speed;
    spaceTicks();
}

} // namespace korlan
