/*
 * Builds and runs the coast-down calibration dialog. The constructor keeps a copy of the window's
 * car as the base and builds the widgets. Choosing logs stores their paths and calls refit, which
 * clears the old runs and fit and hands reading, run finding and fitting to a background task.
 * That task works only on copies of the file names, the optional circuit and the base car. Its
 * Outcome comes back to fitted, which keeps runs and fit only when a fit exists and then has
 * showFit draw each run and list the fitted values. setFitting enables the controls from whether a
 * fit is running and whether one exists.
 */
#include "calibratedialog.h"

#include "carfiles.h"
#include "chartscales.h"
#include "classiclook.h"
#include "coastruns.h"
#include "lastfolder.h"
#include "runlog.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace korlan {

namespace {

const QString Title = QStringLiteral("Calibrate Car");
const QString LogFolderKey = QStringLiteral("folders/logs");
const QString LogTypes = QStringLiteral("Logs (*.gpx *.csv);;GPX (*.gpx);;CSV (*.csv);;"
                                        "All files (*)");
// 10 m/s multiplied by this shows as 36 km/h.
constexpr double Kmh = 3.6; // km/h per m/s
constexpr qreal PointSize = 5.0;
// Speeds missing from a log of positions are drawn from the distance driven over this much time
// either side of a sample.
constexpr double SpeedWindow = 2.0; // seconds
// The runs' colours, in turn.
const std::array<QColor, 6> RunColours{{QColor(0, 0, 192), QColor(192, 0, 0), QColor(0, 128, 0),
                                        QColor(160, 96, 0), QColor(128, 0, 160),
                                        QColor(0, 128, 160)}};

// Four significant digits: 1234.56 shows as 1235, 0.0123456 as 0.01235, and 123456 as 1.235e+05.
QString Number(double value) {
    return QString::number(value, 'g', 4);
}

QString ValueText(const QString& name, const FittedValue& fitted, const QString& unit) {
    // For example "Rolling resistance: 150 N (95 %: 140 to 160)".
    return QStringLiteral("%1: %2 %3 (95 %: %4 to %5)")
        .arg(name, Number(fitted.value), unit, Number(fitted.low), Number(fitted.high));
}

// The speeds of a run as logged, or from its positions where it has no speeds.
std::vector<double> LoggedSpeeds(const CoastRun& run) {
    // Logged speeds are returned as they are. Otherwise each sample's speed is the distance
    // between the earliest sample at most SpeedWindow seconds before it and the latest at most
    // SpeedWindow after it, divided by their time apart. Both indices only move forward, so times
    // must rise. With samples at 0, 1, 2, 3, 4 and 5 s, sample 3 uses samples 1 and 5, a span of 4
    // s.
    if (!run.speed.empty()) {
        return run.speed;
    }
    std::vector<double> speeds(run.time.size(), 0.0);
    std::size_t before = 0;
    std::size_t after = 0;
    for (std::size_t i = 0; i < run.time.size(); ++i) {
        while (run.time[i] - run.time[before] > SpeedWindow) {
            ++before;
        }
        while (after + 1 < run.time.size() && run.time[after + 1] - run.time[i] <= SpeedWindow) {
            ++after;
        }
        const double span = run.time[after] - run.time[before];
        // A lone sample, or samples all at one time, give a span of 0 and a speed of 0 rather than
        // a division by zero.
        speeds[i] = span > 0.0 ? (run.position[after] - run.position[before]) / span : 0.0;
    }
    return speeds;
}

QValueAxis* AddAxis(QChart* chart, const QString& title, Qt::Alignment side) {
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(axis, side);
    return axis;
}

QChartView* ChartView(QChart* chart, QWidget* parent, int height) {
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(640, height);
    return view;
}

void Attach(QChart* chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// A range from `low` to `high` widened to round ticks, about five of them.
void FitRange(QValueAxis* axis, double low, double high) {
    // A range whose low end is not below its high end becomes one unit wide, starting at low.
    if (!(low < high)) {
        high = low + 1.0;
    }
    const double step = RoundStep(high - low, 5);
    // The ends snap outward to whole steps and the tick count follows them. If the step comes out
    // as 10, a range from 3 to 47 becomes 0 to 50 with 6 ticks.
    const double from = std::floor(low / step) * step;
    const double to = std::ceil(high / step) * step;
    axis->setRange(from, to);
    axis->setTickCount(static_cast<int>(std::lround((to - from) / step)) + 1);
}

} // namespace

// What a fit in the background gives: the runs of the logs and their fit, or why there is none.
struct CalibrateDialog::Outcome {
    std::vector<CoastRun> runs;
    std::optional<CoastFit> fit;
    // The message shown when a step stopped before a fit; it stays empty on success and on
    // cancellation.
    std::string problem;
    bool cancelled = false;
};

CalibrateDialog::CalibrateDialog(PresentLapSource presentLap, QWidget* parent)
    : QDialog(parent), presentLap_(std::move(presentLap)), base_(presentLap_().car) {
    setWindowTitle(Title);
    setPalette(toolkit::ClassicPalette());
    setFont(toolkit::DefaultFont());
    buildParts();
    // The task drives this progress bar and this cancel button while it runs.
    task_.showProgressIn(parts_.progress, parts_.cancel);
    // A fit that threw (out of memory on a huge log) leaves the dialog ready for other logs.
    connect(&task_, &toolkit::BackgroundTask::failed, this, [this](const QString& what) {
        setFitting(false);
        parts_.message->setText(
            QStringLiteral("The fit failed: %1. Nothing was fitted; try again, perhaps with "
                           "fewer or shorter logs.")
                .arg(what));
    });
    // Placeholder axes of 0 to 60 s and 0 to 40 km/h until a fit is drawn.
    clearCharts();
    parts_.message->setText(QStringLiteral("Open Logs reads the coast-downs to fit."));
}

void CalibrateDialog::buildParts() {
    Parts& p = parts_;
    auto* intro = new QLabel(
        QStringLiteral("Fits the rolling resistance and the air drag of the window's car (%1 kg) "
                       "to coast-downs: runs logged with the engine off, from above %2 km/h "
                       "until the car has almost stopped, best in both directions.")
            .arg(Number(base_.massKg), Number(CalibrationSpeedKmh)),
        this);
    intro->setWordWrap(true);

    p.open = new QPushButton(QStringLiteral("&Open Logs..."), this);
    p.open->setDefault(true);
    connect(p.open, &QPushButton::clicked, this, &CalibrateDialog::chooseLogs);
    p.logs = new QLabel(QStringLiteral("No logs yet."), this);
    p.logs->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* files = new QHBoxLayout;
    files->addWidget(p.open);
    files->addWidget(p.logs, 1);

    const PresentLap present = presentLap_();
    p.slopes = new QCheckBox(QStringLiteral("Use the open &circuit's slopes"), this);
    // This must be set before setFitting runs at the end of buildParts, which enables the slopes
    // box from it.
    hasCircuit_ = present.track != nullptr;
    p.slopes->setToolTip(QString::fromStdString(present.circuitFile.filename().string()));
    // Ticking or unticking refits the chosen logs at once. Before any logs are chosen, refit
    // returns without doing anything.
    connect(p.slopes, &QCheckBox::toggled, this, &CalibrateDialog::refit);
    p.progress = new QProgressBar(this);
    // Fixed to the width of 28 zero digits, so the row does not shift as the bar appears.
    p.progress->setFixedWidth(p.progress->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
    p.cancel = new QPushButton(QStringLiteral("C&ancel"), this);
    auto* options = new QHBoxLayout;
    options->addWidget(p.slopes);
    options->addStretch(1);
    options->addWidget(p.progress);
    options->addWidget(p.cancel);

    auto* speedChart = new QChart;
    speedChart->setTitle(QStringLiteral("Logged speed (points) and the fitted model's (lines)"));
    p.timeAxis =
        AddAxis(speedChart, QStringLiteral("Time from the run's start (s)"), Qt::AlignBottom);
    p.speedAxis = AddAxis(speedChart, QStringLiteral("Speed (km/h)"), Qt::AlignLeft);
    p.speedChart = ChartView(speedChart, this, 300);
    auto* residualChart = new QChart;
    residualChart->setTitle(QStringLiteral("Logged minus model"));
    p.residualTimeAxis =
        AddAxis(residualChart, QStringLiteral("Time from the run's start (s)"), Qt::AlignBottom);
    p.residualAxis = AddAxis(residualChart, QStringLiteral("Speed (km/h)"), Qt::AlignLeft);
    p.residualChart = ChartView(residualChart, this, 240);

    p.values = new QLabel(this);
    p.values->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the values, the engine power and the spread, so the dialog keeps its size.
    p.values->setMinimumHeight(4 * p.values->fontMetrics().lineSpacing() + 2);
    p.values->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    p.message = new QLabel(this);
    p.message->setWordWrap(true);
    p.message->setMinimumHeight(2 * p.message->fontMetrics().height());
    p.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    p.useCar = new QPushButton(QStringLiteral("&Use This Car"), this);
    p.save = new QPushButton(QStringLiteral("&Save As..."), this);
    p.close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* button : {p.useCar, p.save, p.close, p.cancel}) {
        // Only Open Logs is the default, so Enter never presses Use This Car, Save As, Close or
        // Cancel.
        button->setAutoDefault(false);
    }
    connect(p.useCar, &QPushButton::clicked, this, [this] {
        // Without a fit the click does nothing. setFitting also keeps the button disabled then.
        if (const std::optional<Car> car = calibratedCar()) {
            emit carChosen(*car);
            parts_.message->setText(QStringLiteral("The window now drives \"%1\".")
                                        .arg(QString::fromStdString(car->name)));
        }
    });
    connect(p.save, &QPushButton::clicked, this, &CalibrateDialog::chooseFileToSave);
    connect(p.close, &QPushButton::clicked, this, &CalibrateDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.useCar);
    buttons->addWidget(p.save);
    buttons->addStretch(1);
    buttons->addWidget(p.close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(files);
    layout->addLayout(options);
    layout->addWidget(p.speedChart, 3);
    layout->addWidget(p.residualChart, 2);
    layout->addWidget(p.values);
    layout->addWidget(p.message);
    layout->addLayout(buttons);
    // No fit exists yet, so this leaves Use This Car and Save As disabled.
    setFitting(false);
}

std::optional<Car> CalibrateDialog::calibratedCar() const {
    if (!fit_) {
        return std::nullopt;
    }
    return CalibratedCar(base_, *fit_);
}

void CalibrateDialog::chooseLogs() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Open Logs"), toolkit::LastFolder(LogFolderKey), LogTypes);
    // Cancelling the file dialog leaves the logs and any fit as they were.
    if (!paths.isEmpty()) {
        toolkit::RememberFolderOf(LogFolderKey, paths.front());
        fitLogs(paths);
    }
}

void CalibrateDialog::fitLogs(const QStringList& paths) {
    // The chosen paths replace the earlier logs entirely; they are not added to them.
    logs_ = paths;
    QStringList names;
    for (const QString& path : paths) {
        names << QFileInfo(path).fileName();
    }
    parts_.logs->setText(names.join(QStringLiteral(", ")));
    parts_.logs->setToolTip(paths.join(QLatin1Char('\n')));
    refit();
}

void CalibrateDialog::refit() {
    if (logs_.isEmpty()) {
        return;
    }
    // The old runs and fit are dropped before the task starts, so nothing from other logs can be
    // used or saved while it runs. If this fit fails, no fit is left.
    runs_.clear();
    fit_.reset();
    clearCharts();
    parts_.values->clear();
    setFitting(true);
    parts_.message->setText(QStringLiteral("Fitting..."));

    std::vector<std::string> files;
    for (const QString& path : logs_) {
        // encodeName gives the file name in the local 8-bit encoding that the std::string readers
        // take.
        files.push_back(QFile::encodeName(path).toStdString());
    }
    // The worker lays the logs on its own copy of the circuit's tables.
    const PresentLap present = presentLap_();
    std::shared_ptr<const ModGlobal> circuit;
    // A private copy of the circuit is made only when the box is ticked and a track exists.
    // Otherwise the pointer stays null and no slopes are laid under the runs.
    if (parts_.slopes->isChecked() && present.track != nullptr) {
        circuit = std::make_shared<const ModGlobal>(*present.track);
    }
    task_.run(
        [files = std::move(files), circuit, base = base_](const toolkit::TaskControl& task) {
            Outcome outcome;
            bool moves = false;
            std::vector<std::vector<LogSample>> read;
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (task.cancelled()) {
                    outcome.cancelled = true;
                    return outcome;
                }
                const Expected<RunLog> log =
                    ReadRunLogFile(files[i], circuit ? LogPlaces::Needed : LogPlaces::SpeedsEnough);
                if (!log) {
                    outcome.problem = log.error().message;
                    return outcome;
                }
                // Each log's samples are compared with every log read before, so a file opened
                // twice, even under another name, stops the fit with both names in the message.
                if (const auto same = std::find(read.begin(), read.end(), log.value().samples);
                    same != read.end()) {
                    outcome.problem = "log file \"" + files[i] + "\" holds the same samples as \"" +
                                      files[static_cast<std::size_t>(same - read.begin())] +
                                      "\"; open each log once";
                    return outcome;
                }
                read.push_back(log.value().samples);
                const Expected<LogRuns> found = CoastRunsOf(*log, circuit.get());
                if (!found) {
                    outcome.problem = "log file \"" + files[i] + "\": " + found.error().message;
                    return outcome;
                }
                outcome.runs.insert(outcome.runs.end(), found.value().runs.begin(),
                                    found.value().runs.end());
                moves = moves || found.value().moves;
                // One share is left for the fit: with 3 files, progress reads 1/4, 2/4 and 3/4
                // after each.
                task.progress(static_cast<double>(i + 1) / static_cast<double>(files.size() + 1));
            }
            // A message from NoCoastDown ends the work before any run is dropped or fitted.
            if (std::optional<std::string> none = NoCoastDown(outcome.runs, files.size(), moves)) {
                outcome.problem = std::move(*none);
                return outcome;
            }
            // The runs are pruned before the fit, and outcome.runs keeps this pruned list. fitted
            // copies it into runs_, which showFit indexes by each FittedRun's run.
            DropCopiedRuns(outcome.runs);
            if (task.cancelled()) {
                outcome.cancelled = true;
                return outcome;
            }
            const Expected<CoastFit> fit = FitCoastDown(outcome.runs, base);
            if (fit) {
                outcome.fit = *fit;
            } else {
                outcome.problem = fit.error().message;
            }
            return outcome;
        },
        [this](const Outcome& outcome) { fitted(outcome); });
}

void CalibrateDialog::fitted(const Outcome& outcome) {
    // Only a fit replaces runs_ and fit_. A problem or a cancellation leaves them empty, as refit
    // left them.
    if (outcome.fit) {
        runs_ = outcome.runs;
        fit_ = outcome.fit;
        showFit();
    }
    // This comes after fit_ is set, so Use This Car and Save As become enabled when a fit exists.
    setFitting(false);
    if (outcome.cancelled) {
        parts_.message->setText(QStringLiteral("Fitting cancelled."));
    } else if (!fit_) {
        parts_.message->setText(QString::fromStdString(outcome.problem));
    } else {
        parts_.message->setText(
            QStringLiteral("Use This Car drives the window with \"%1\"; Save As writes it as a "
                           "car file.")
                .arg(QString::fromStdString(calibratedCar()->name)));
    }
}

void CalibrateDialog::clearCharts() {
    for (QChartView* view : {parts_.speedChart, parts_.residualChart}) {
        // Removing all series empties both charts but keeps their axes. The residual axis title
        // also returns to speed.
        view->chart()->removeAllSeries();
    }
    FitRange(parts_.timeAxis, 0.0, 60.0);
    FitRange(parts_.speedAxis, 0.0, 40.0);
    FitRange(parts_.residualTimeAxis, 0.0, 60.0);
    FitRange(parts_.residualAxis, -1.0, 1.0);
    parts_.residualAxis->setTitleText(QStringLiteral("Speed (km/h)"));
}

void CalibrateDialog::showFit() {
    clearCharts();
    QChart* speedChart = parts_.speedChart->chart();
    QChart* residualChart = parts_.residualChart->chart();
    double longest = 0.0;
    double fastest = 0.0;
    double farthest = 0.0; // the largest residual
    bool speeds = false;
    bool positions = false;
    for (std::size_t r = 0; r < fit_->fitted.size(); ++r) {
        const FittedRun& model = fit_->fitted[r];
        const CoastRun& run = runs_.at(model.run);
        // Colours repeat after six runs: the seventh run (r = 6) takes the first colour again.
        const QColor colour = RunColours.at(r % RunColours.size());
        // A run without logged speeds is compared by position, so its residual is in metres. Other
        // runs give the speed difference in km/h.
        const bool byPosition = run.speed.empty();
        (byPosition ? positions : speeds) = true;
        QString name = QStringLiteral("Run %1").arg(r + 1);
        if (run.engine) {
            name += QStringLiteral(" (engine on)");
        }
        auto* logged = new QScatterSeries(speedChart);
        logged->setName(name);
        logged->setColor(colour);
        logged->setBorderColor(colour);
        logged->setMarkerSize(PointSize);
        auto* line = new QLineSeries(speedChart);
        line->setColor(colour);
        auto* residuals = new QScatterSeries(residualChart);
        residuals->setName(name);
        residuals->setColor(colour);
        residuals->setBorderColor(colour);
        residuals->setMarkerSize(PointSize);
        const std::vector<double> loggedSpeeds = LoggedSpeeds(run);
        const double t0 = run.time.front();
        QList<QPointF> points;
        QList<QPointF> lines;
        QList<QPointF> left;
        for (std::size_t i = 0; i < run.time.size(); ++i) {
            const double t = run.time[i] - t0;
            points.append({t, loggedSpeeds[i] * Kmh});
            lines.append({t, model.speed[i] * Kmh});
            const double residual = byPosition ? run.position[i] - model.position[i]
                                               : (run.speed[i] - model.speed[i]) * Kmh;
            left.append({t, residual});
            // The speed axis must hold both the logged points and the model lines.
            fastest = std::max({fastest, loggedSpeeds[i] * Kmh, model.speed[i] * Kmh});
            farthest = std::max(farthest, std::abs(residual));
        }
        longest = std::max(longest, run.time.back() - t0);
        logged->replace(points);
        line->replace(lines);
        residuals->replace(left);
        Attach(speedChart, logged, parts_.timeAxis, parts_.speedAxis);
        Attach(speedChart, line, parts_.timeAxis, parts_.speedAxis);
        Attach(residualChart, residuals, parts_.residualTimeAxis, parts_.residualAxis);
        // The legend names each run once, by its points.
        for (QLegendMarker* marker : speedChart->legend()->markers(line)) {
            marker->setVisible(false);
        }
    }
    FitRange(parts_.timeAxis, 0.0, longest);
    // 5 % headroom: a fastest speed of 80 km/h asks for an axis up to 84. The residual axis is
    // symmetric about zero; residuals that are all zero ask for 0 to 0, which FitRange widens to 0
    // to 1.
    FitRange(parts_.speedAxis, 0.0, fastest * 1.05);
    FitRange(parts_.residualTimeAxis, 0.0, longest);
    FitRange(parts_.residualAxis, -farthest * 1.05, farthest * 1.05);
    // The title names whichever kinds of residual the drawn runs hold.
    parts_.residualAxis->setTitleText(speeds && positions
                                          ? QStringLiteral("Speed or position (km/h, m)")
                                      : positions ? QStringLiteral("Position (m)")
                                                  : QStringLiteral("Speed (km/h)"));

    const CoastFit& fit = *fit_;
    QStringList lines{
        ValueText(QStringLiteral("Rolling resistance"), fit.rollingResistance, QStringLiteral("N")),
        ValueText(QStringLiteral("Air drag factor"), fit.airDrag, QStringLiteral("N per (m/s)²"))};
    if (fit.enginePower) {
        lines << ValueText(QStringLiteral("Engine power"), *fit.enginePower,
                           QStringLiteral("W at the wheels")) +
                     QStringLiteral(", not taken into the car");
    }
    // For example "3 runs, 1200 samples; rms 0.4 km/h, 1.2 m", with either figure left out when
    // the fit has none.
    QString spread = QStringLiteral("%1 runs, %2 samples; rms").arg(fit.runs).arg(fit.samples);
    if (fit.rmsSpeed) {
        spread += QStringLiteral(" %1 km/h").arg(Number(*fit.rmsSpeed * Kmh));
    }
    if (fit.rmsSpeed && fit.rmsPosition) {
        spread += QLatin1Char(',');
    }
    if (fit.rmsPosition) {
        spread += QStringLiteral(" %1 m").arg(Number(*fit.rmsPosition));
    }
    lines << spread;
    parts_.values->setText(lines.join(QLatin1Char('\n')));
}

void CalibrateDialog::setFitting(bool fitting) {
    parts_.open->setEnabled(!fitting);
    // The slopes box also needs a circuit, whether or not a fit is running.
    parts_.slopes->setEnabled(!fitting && hasCircuit_);
    // Using or saving needs a finished fit and no fit running.
    parts_.useCar->setEnabled(!fitting && fit_.has_value());
    parts_.save->setEnabled(!fitting && fit_.has_value());
}

void CalibrateDialog::chooseFileToSave() {
    if (const std::optional<Car> car = calibratedCar()) {
        if (const QString path = ChooseCarFileToSave(this, *car); !path.isEmpty()) {
            saveFile(path);
        }
    }
}

bool CalibrateDialog::saveFile(const QString& path) {
    const std::optional<Car> car = calibratedCar();
    // Returns false when there is no fit or when SaveCarFile does not succeed; the message changes
    // only on success.
    if (!car || !SaveCarFile(this, Title, path, *car)) {
        return false;
    }
    parts_.message->setText(QStringLiteral("Saved as %1.").arg(QFileInfo(path).fileName()));
    return true;
}

void CalibrateDialog::reject() {
    // Only a running task is forgotten; with none, the dialog closes straight away.
    if (task_.isRunning()) {
        task_.forget();
        setFitting(false);
        parts_.message->setText(QStringLiteral("Fitting cancelled."));
    }
    QDialog::reject();
}

} // namespace korlan
