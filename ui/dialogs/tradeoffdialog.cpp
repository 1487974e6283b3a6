/*
 * Computes two trade-off fronts, the least fuel against average speed with "First Lap" ticked and
 * unticked, and plots them as scatter series beside a star for the window's present lap. compute
 * clears the old fronts, disables the inputs and hands runSearch a job that runs both searches in
 * turn over the run's track, each filling half the progress bar. computed, runForgotten and
 * runFailed re-enable the inputs. The fronts are kept in fronts_ so that hovering and clicking can
 * map a chart point back to its strategy through indexAt, describe and choose. fitAxes rescales
 * the axes after each change to the shown points.
 */
#include "tradeoffdialog.h"

#include "classiclook.h"
#include "energytext.h"
#include "lapenergy.h"
#include "lapfigures.h"
#include "lapjudgement.h"
#include "numberfield.h"
#include "racerules.h"
#include "searchtask.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace korlan {

namespace {

// The top of the minimum-speed field's range.
constexpr double HighestKmh = 100.0;
constexpr qreal PointSize = 7.0;
constexpr qreal CurrentSize = 15.0;

const QColor FirstLapColour(0, 128, 0);
const QColor FlyingLapColour(0, 0, 192);
const QColor CurrentColour(192, 0, 0);
// showCurrentLap resets the legend to this name before it may add where the lap stops.
const QString PresentLapName = QStringLiteral("Present lap of the window");

QString StrategyText(const Strategy& s) {
    return QStringLiteral("engine off at %1 m, on at %2 m, off at %3 m")
        .arg(s.deactivation1)
        .arg(s.activation2)
        .arg(s.deactivation2);
}

QString FrontName(int firstLapBox) {
    // Any value other than 1 names the flying lap.
    return firstLapBox == 1 ? QStringLiteral("First lap") : QStringLiteral("Flying lap");
}

QScatterSeries* Series(const QString& name, QColor colour, qreal size, QObject* parent) {
    auto* series = new QScatterSeries(parent);
    series->setName(name);
    series->setColor(colour);
    series->setBorderColor(colour);
    series->setMarkerSize(size);
    return series;
}

} // namespace

TradeOffDialog::TradeOffDialog(PresentLapSource presentLap, Car car, QWidget* parent, Search search)
    : SearchDialog(std::move(presentLap), std::move(car), QStringLiteral("Trade-off"), parent),
      search_(search ? std::move(search) : Search(&ComputeFront)) {
    // The widgets must exist before showProgressIn, showCurrentLap and fitAxes use them.
    buildParts();
    showProgressIn(parts_.progress, parts_.cancel);
    showCurrentLap();
    fitAxes();
    parts_.message->setText(QStringLiteral("Compute draws what each extra km/h costs in fuel."));
}

void TradeOffDialog::buildParts() {
    Parts& p = parts_;
    auto* intro = new QLabel(QStringLiteral("The least fuel for every lap time, from a standing "
                                            "start (\"First Lap\" ticked) and flying. Click a "
                                            "point to set the sliders to it."),
                             this);
    intro->setWordWrap(true);

    p.minSpeed = new toolkit::NumberField(this);
    p.minSpeed->setRange(0.0, HighestKmh);
    p.minSpeed->setValue(MinSpeedOnceReachedKmh);
    p.minSpeed->setMaximumWidth(80);
    auto* minSpeedLabel = new QLabel(QStringLiteral("Minimum s&peed once reached:"), this);
    minSpeedLabel->setBuddy(p.minSpeed);
    p.compute = new QPushButton(QStringLiteral("&Compute"), this);
    p.compute->setDefault(true);
    connect(p.compute, &QPushButton::clicked, this, &TradeOffDialog::compute);
    connect(p.minSpeed, &QLineEdit::textChanged, this, [this] {
        // Compute is enabled only while no run is going and the field's text is acceptable.
        parts_.compute->setEnabled(!isComputing() && parts_.minSpeed->isAcceptable());
    });
    p.progress = new QProgressBar(this);
    // Wide enough to read how far the work has come, at every zoom.
    p.progress->setFixedWidth(p.progress->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
    p.cancel = new QPushButton(QStringLiteral("C&ancel"), this);
    auto* limits = new QHBoxLayout;
    limits->addWidget(minSpeedLabel);
    limits->addWidget(p.minSpeed);
    limits->addWidget(new QLabel(QStringLiteral("km/h (0 = none)"), this));
    limits->addStretch(1);
    limits->addWidget(p.progress);
    limits->addWidget(p.cancel);
    limits->addWidget(p.compute);

    buildChart();

    p.message = new QLabel(this);
    p.message->setWordWrap(true);
    // Keeps room for three lines, enough for the several lines that describe returns.
    p.message->setMinimumHeight(3 * p.message->fontMetrics().height());
    p.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    p.close = new QPushButton(QStringLiteral("Close"), this);
    connect(p.close, &QPushButton::clicked, this, &TradeOffDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(p.close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(limits);
    layout->addWidget(p.chart, 1);
    layout->addWidget(p.message);
    layout->addLayout(buttons);
}

void TradeOffDialog::buildChart() {
    Parts& p = parts_;
    auto* chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    p.firstLap = Series(QStringLiteral("First lap"), FirstLapColour, PointSize, chart);
    p.flyingLap = Series(QStringLiteral("Flying lap"), FlyingLapColour, PointSize, chart);
    p.current = Series(PresentLapName, CurrentColour, CurrentSize, chart);
    p.current->setMarkerShape(QScatterSeries::MarkerShapeStar);
    p.averageAxis = new QValueAxis(chart);
    p.averageAxis->setTitleText(QStringLiteral("Average speed (km/h)"));
    p.averageAxis->setLabelFormat(QStringLiteral("%.1f"));
    p.fuelAxis = new QValueAxis(chart);
    p.fuelAxis->setTitleText(QStringLiteral("Fuel figure (ml/km)"));
    p.fuelAxis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(p.averageAxis, Qt::AlignBottom);
    chart->addAxis(p.fuelAxis, Qt::AlignLeft);
    for (QScatterSeries* series : {p.firstLap, p.flyingLap, p.current}) {
        chart->addSeries(series);
        series->attachAxis(p.averageAxis);
        series->attachAxis(p.fuelAxis);
    }
    // Pairs each series with its "First Lap" box value. The init-capture copies the box into each
    // lambda, so hover and click report the right front.
    const std::array<std::pair<QScatterSeries*, int>, 2> fronts{
        {{p.firstLap, 1}, {p.flyingLap, 0}}};
    for (const auto& [series, box] : fronts) {
        connect(series, &QScatterSeries::hovered, this,
                [this, box = box](QPointF point, bool entered) { hovered(box, point, entered); });
        connect(series, &QScatterSeries::clicked, this, [this, box = box](QPointF point) {
            // A click is mapped to the nearest point of that front; a click with no front shown
            // does nothing.
            if (const std::optional<std::size_t> index = indexAt(box, point)) {
                choose(box, *index);
            }
        });
    }
    p.chart = new QChartView(chart, this);
    p.chart->setRenderHint(QPainter::Antialiasing);
    p.chart->setMinimumSize(620, 400);
}

void TradeOffDialog::compute() {
    // value() is empty when the text is not acceptable, and then nothing starts.
    if (isComputing() || !parts_.minSpeed->value()) {
        return;
    }
    FrontRequest request;
    request.minSpeedKmh = *parts_.minSpeed->value();
    request.car = car();
    // The old fronts are dropped and the series cleared, so a hover or click during the run finds
    // no front.
    fronts_.reset();
    parts_.firstLap->clear();
    parts_.flyingLap->clear();
    parts_.compute->setEnabled(false);
    parts_.minSpeed->setEnabled(false);
    parts_.message->setText(QStringLiteral("Computing both fronts..."));

    // Two searches in one run over the run's own copy of the track tables: half the bar each.
    runSearch(
        [search = search_, request](const ModGlobal& track, int limit,
                                    const toolkit::TaskControl& task) {
            TradeOffFronts fronts;
            FrontRequest first = request;
            first.firstLapBox = 1;
            // ControlOf maps this search's progress into the first half of the bar; e.g. 0.4 done
            // shows as 0.2.
            fronts.firstLap = search(track, limit, first, ControlOf(task, 0.0, 0.5));
            if (fronts.firstLap.cancelled) {
                // When the first search is cancelled, the second is skipped and marked cancelled
                // too, so computed treats the whole run as cancelled.
                fronts.flyingLap.cancelled = true;
                return fronts;
            }
            FrontRequest flying = request;
            flying.firstLapBox = 0;
            fronts.flyingLap = search(track, limit, flying, ControlOf(task, 0.5, 1.0));
            return fronts;
        },
        [this](const TradeOffFronts& fronts) { computed(fronts); });
}

void TradeOffDialog::computed(const TradeOffFronts& fronts) {
    // Compute comes back only if the field still holds an acceptable value.
    parts_.compute->setEnabled(parts_.minSpeed->isAcceptable());
    parts_.minSpeed->setEnabled(true);
    // On cancel, fronts_ stays empty and the axes are fitted to the present-lap star alone.
    if (fronts.firstLap.cancelled || fronts.flyingLap.cancelled) {
        parts_.message->setText(QStringLiteral("Computing cancelled."));
        fitAxes();
        return;
    }
    // The fronts are stored first; the series are built from the stored copy, so indexAt and
    // describe read the same points the chart shows.
    fronts_ = fronts;
    const std::array<std::pair<QScatterSeries*, const TradeOffFront*>, 2> shown{
        {{parts_.firstLap, &fronts_->firstLap}, {parts_.flyingLap, &fronts_->flyingLap}}};
    for (const auto& [series, front] : shown) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(front->points.size()));
        for (const FrontPoint& point : front->points) {
            points.append({point.averageSpeedKmh, point.fuel});
        }
        series->replace(points);
    }
    fitAxes();
    // Both fronts are empty when no strategy keeps the minimum speed.
    if (fronts_->firstLap.points.empty() && fronts_->flyingLap.points.empty()) {
        parts_.message->setText(QStringLiteral("No strategy finishes the lap keeping the minimum "
                                               "speed; try a lower one."));
    } else {
        parts_.message->setText(
            QStringLiteral("%1 first-lap and %2 flying-lap points. Hover over a point to see its "
                           "strategy; click it to set the sliders to it.")
                .arg(fronts_->firstLap.points.size())
                .arg(fronts_->flyingLap.points.size()));
    }
}

// The window's lap as the window shows it: its average speed and its fuel figure, once a lap has
// been driven. A lap that does not finish has no average speed to plot: the legend says where
// it stops instead.
void TradeOffDialog::showCurrentLap() {
    parts_.current->clear();
    parts_.current->setName(PresentLapName);
    const PresentLap present = presentLap();
    if (present.track->AverageSpeed > 0.0) {
        if (present.judgement && !present.judgement->finishes) {
            parts_.current->setName(PresentLapName + QStringLiteral(": ") +
                                    QString::fromStdString(LapStoppedText(*present.judgement)));
            return;
        }
        // The figures store MotorTime: the window's state stays as it is.
        ModGlobal lap = *present.track;
        const LapFigureValues figures = LapFigures(lap, car());
        parts_.current->append(figures.averageSpeedKmh, figures.fuel);
    }
}

void TradeOffDialog::fitAxes() {
    // The bounds start inverted, so the first point sets them; if no series has a point, lowX
    // stays above highX.
    double lowX = std::numeric_limits<double>::max();
    double highX = std::numeric_limits<double>::lowest();
    double lowY = lowX;
    double highY = highX;
    for (const QScatterSeries* series : {parts_.firstLap, parts_.flyingLap, parts_.current}) {
        for (const QPointF& point : series->points()) {
            lowX = std::min(lowX, point.x());
            highX = std::max(highX, point.x());
            lowY = std::min(lowY, point.y());
            highY = std::max(highY, point.y());
        }
    }
    if (lowX > highX) { // nothing to show yet
        parts_.averageAxis->setRange(0.0, 50.0);
        parts_.fuelAxis->setRange(0.0, 1.0);
        return;
    }
    const auto pad = [](double low, double high) {
        // The margin is 5% of the span, but at least 1% of |high| and never under 0.01; e.g. 20 to
        // 30 km/h gives 19.5 to 30.5, and a lone point at 25 gives 24.75 to 25.25.
        const double margin = std::max((high - low) * 0.05, 0.01 * std::max(1.0, std::abs(high)));
        return std::pair{low - margin, high + margin};
    };
    const auto [x0, x1] = pad(lowX, highX);
    const auto [y0, y1] = pad(lowY, highY);
    parts_.averageAxis->setRange(x0, x1);
    // The fuel axis never starts below zero.
    parts_.fuelAxis->setRange(std::max(0.0, y0), y1);
    // applyNiceNumbers may widen the range to round tick values.
    parts_.averageAxis->applyNiceNumbers();
    parts_.fuelAxis->applyNiceNumbers();
}

const TradeOffFront* TradeOffDialog::front(int firstLapBox) const {
    if (!fronts_) {
        return nullptr;
    }
    // 1 gives the first-lap front; any other value gives the flying one.
    return firstLapBox == 1 ? &fronts_->firstLap : &fronts_->flyingLap;
}

std::optional<std::size_t> TradeOffDialog::indexAt(int firstLapBox, QPointF point) const {
    const TradeOffFront* shown = front(firstLapBox);
    if (shown == nullptr || shown->points.empty()) {
        return std::nullopt;
    }
    // Distance is measured in data units, km/h against ml/km, not in pixels.
    const auto distance = [point](const FrontPoint& p) {
        return std::hypot(p.averageSpeedKmh - point.x(), p.fuel - point.y());
    };
    const auto nearest = std::min_element(
        shown->points.begin(), shown->points.end(),
        [&](const FrontPoint& a, const FrontPoint& b) { return distance(a) < distance(b); });
    // This is an index into the front's points, as describe and choose expect.
    return static_cast<std::size_t>(nearest - shown->points.begin());
}

QString TradeOffDialog::describe(int firstLapBox, std::size_t index) const {
    const TradeOffFront* shown = front(firstLapBox);
    if (shown == nullptr || index >= shown->points.size()) {
        return {};
    }
    const FrontPoint& p = shown->points[index];
    const PresentLap lap = presentLap();
    // The energy is worked out over the window's present lap with this strategy and box, not over
    // the run's track.
    const LapEnergy energy = LapEnergyOf(*lap.track, p.strategy, firstLapBox, lap.lapLimit, car());
    return QStringLiteral("%1: %2\nAverage speed %3 km/h, fuel figure %4 ml/km, lap time %5 s, "
                          "engine on for %6 m\nFuel burned %7 ml/km: engine on %8")
        .arg(FrontName(firstLapBox), StrategyText(p.strategy))
        .arg(p.averageSpeedKmh, 0, 'f', 2)
        .arg(p.fuel, 0, 'f', 3)
        .arg(p.lapTime)
        .arg(p.motorDistance)
        .arg(energy.fuelBurned, 0, 'f', 3)
        .arg(EngineOnText(energy));
}

void TradeOffDialog::hovered(int firstLapBox, QPointF point, bool entered) {
    if (!entered) {
        // Leaving a point hides the tooltip but leaves the message as it was.
        QToolTip::hideText();
        return;
    }
    if (const std::optional<std::size_t> index = indexAt(firstLapBox, point)) {
        const QString text = describe(firstLapBox, *index);
        parts_.message->setText(text);
        QToolTip::showText(QCursor::pos(), text, parts_.chart);
    }
}

void TradeOffDialog::choose(int firstLapBox, std::size_t index) {
    const TradeOffFront* shown = front(firstLapBox);
    if (shown == nullptr || index >= shown->points.size()) {
        return;
    }
    const Strategy& target = shown->points[index].strategy;
    // A strategy outside the sliders' ranges is refused with a message, and the window is left
    // unchanged.
    if (!FitsTheSliders(presentLap(), target)) {
        parts_.message->setText(QStringLiteral("That strategy does not fit the sliders."));
        return;
    }
    // chooseStrategy sets the window's sliders and box; showCurrentLap then moves the star to the
    // new present lap.
    const PresentLap shownNow = chooseStrategy(target, firstLapBox == 1 ? 1 : 0);
    showCurrentLap();
    parts_.message->setText(
        QStringLiteral("The window now runs the %1 (\"First Lap\" %2): %3\nAverage speed%4, "
                       "fuel figure%5.")
            .arg(firstLapBox == 1 ? QStringLiteral("first lap") : QStringLiteral("flying lap"),
                 firstLapBox == 1 ? QStringLiteral("ticked") : QStringLiteral("not ticked"),
                 StrategyText(shownNow.strategy),
                 QString::fromStdString(AverageSpeedCaption(shownNow.figures.averageSpeedKmh)),
                 QString::fromStdString(FuelCaption(shownNow.figures.fuel))));
}

void TradeOffDialog::runForgotten() {
    // Restores the inputs as computed does; fronts_ stays empty, since compute reset it.
    parts_.compute->setEnabled(parts_.minSpeed->isAcceptable());
    parts_.minSpeed->setEnabled(true);
    parts_.message->setText(QStringLiteral("Computing cancelled."));
}

void TradeOffDialog::runFailed(const QString& message) {
    runForgotten();
    // The failure text replaces the cancel message that runForgotten set.
    parts_.message->setText(message);
}

} // namespace korlan
