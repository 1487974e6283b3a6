/*
 * Gathers what the driver sheet and the copied figures need from the present lap into a LapReport.
 * ReportOf fills the circuit, car, plan, figures and the lap's judgement; FiguresText writes the
 * report as plain lines, and LapKindText gives the lap's kind to both it and the sheet's header.
 */
#include "lapreport.h"

#include "energytext.h"
#include "loggedlapdrawing.h"

#include "lapenergy.h"
#include "lapjudgement.h"
#include "pulseplantext.h"

#include <QFileInfo>

#include <optional>

namespace korlan {

namespace {

// A figure as its caption shows it, without the leading blank.
QString Shown(const std::string& caption) {
    // Captions carry a leading blank, which trimming removes.
    return QString::fromStdString(caption).trimmed();
}

// What the lap the figures come from burns: the last run, a lap on its own.
std::optional<LapEnergy> EnergyOf(const PresentLap& lap) {
    // Without a track or a run there is no energy, and the two energy figures read "-".
    if (lap.track == nullptr || !lap.lastRun) {
        return std::nullopt;
    }
    const LapInputs& run = *lap.lastRun;
    return lap.pulses
               ? LapEnergyOf(*lap.track, *lap.pulses, run.firstLapBox, run.lapLimit, lap.car)
               : LapEnergyOf(*lap.track, run.strategy, run.firstLapBox, run.lapLimit, lap.car);
}

} // namespace

LapReport ReportOf(const PresentLap& lap, QDate date) {
    LapReport report;
    // Only the file's name is kept, not its folders.
    report.circuit = QFileInfo(QString::fromStdString(lap.circuitFile.string())).fileName();
    report.car = QString::fromStdString(lap.car.name);
    report.date = date;
    report.strategy = lap.strategy;
    report.pulses = lap.pulses;
    report.lapLimit = lap.lapLimit;
    // The kind of lap the chart shows: the last one simulated, or the one the box selects.
    report.firstLap = lap.lastRun ? lap.lastRun->firstLapBox == 1 : lap.firstLapBox == 1;
    const LapFigureValues& f = lap.figures;
    const std::optional<LapEnergy> energy = EnergyOf(lap);
    // The order matters: the first entry, Average Speed, is the one replaced at 807 when the lap
    // stops.
    report.figures = {{
        {QStringLiteral("Average Speed"), Shown(AverageSpeedCaption(f.averageSpeedKmh))},
        {QStringLiteral("motor time"), Shown(MotorTimeCaption(f.motorTime))},
        {QStringLiteral("Fuel figure"), Shown(FuelCaption(f.fuel))},
        {QStringLiteral("total Kms"), Shown(TotalKmsCaption(f.totalKms))},
        {QStringLiteral("Engine on"), energy ? EngineOnText(*energy) : QStringLiteral("-")},
        {QStringLiteral("Fuel burned"), energy ? FuelBurnedText(*energy) : QStringLiteral("-")},
    }};
    report.track = lap.track;
    if (lap.loggedRun) {
        report.logged = LoggedLapLine(*lap.loggedRun);
    }
    if (lap.judgement) {
        report.stop = QString::fromStdString(LapStopText(*lap.judgement));
        report.note = QString::fromStdString(LapNoteText(*lap.judgement, lap.car));
        // The stop distance and the stopped text are set only for a lap that does not finish; the
        // sheet chooses between its switch table and its stop statement by whether `stop` is
        // empty.
        if (!lap.judgement->finishes) {
            report.stopDistance = lap.judgement->stopDistance;
            report.figures[0].second = QString::fromStdString(LapStoppedText(*lap.judgement));
        }
    }
    return report;
}

QString LapKindText(bool firstLap) {
    return firstLap ? QStringLiteral("First lap (standing start)") : QStringLiteral("Flying lap");
}

QString FiguresText(const LapReport& report) {
    QString text = QStringLiteral("Circuit: %1, %2, %3\n")
                       .arg(report.circuit, LapKindText(report.firstLap).toLower(), report.car);
    if (report.pulses) {
        text += QStringLiteral("Engine on (m): %1\n")
                    .arg(QString::fromStdString(PulsePlanText(*report.pulses)));
    } else {
        text += QStringLiteral("First deactivation of the engine: %1 m\n")
                    .arg(report.strategy.deactivation1);
        text += QStringLiteral("Second activation of the engine: %1 m\n")
                    .arg(report.strategy.activation2);
        text += QStringLiteral("Second deactivation of the engine: %1 m\n")
                    .arg(report.strategy.deactivation2);
    }
    for (const auto& [heading, value] : report.figures) {
        // Each figure becomes one "heading: value" line in the report's order.
        text += heading + QStringLiteral(": ") + value + QLatin1Char('\n');
    }
    if (!report.stop.isEmpty()) {
        text += report.stop + QLatin1Char('\n');
    }
    return text;
}

} // namespace korlan
