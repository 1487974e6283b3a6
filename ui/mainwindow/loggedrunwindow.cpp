// The strategy window's logged run: opened from the File menu or an export, its laps listed in
// the "Logged Run" dialog and the chosen lap laid over the chart. Opening a log is no change of
// the plan's work: it is no step of the history and the plan stays saved.

#include "frmmain.h"

#include "checkbox.h"
#include "loggedlapdrawing.h"
#include "loggedoverlay.h"
#include "loggedrundialog.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace korlan {

std::optional<QString> FrmMain::loadLoggedRun(const QString& path, std::optional<int> lap) {
    if (!isLoaded()) {
        return QStringLiteral("the window is not open");
    }
    const std::filesystem::path file{QFile::encodeName(path).toStdString()};
    Expected<LoggedRunView> read = OpenLoggedRun(file, state_, car_, presentPlan());
    if (!read) {
        return QString::fromStdString(read.error().message);
    }
    LoggedRunView run = read.value();
    if (lap) {
        const Expected<std::size_t> index = LapNumbered(run.log.run, *lap);
        if (!index) {
            return QStringLiteral("--lap %1: %2 (log file \"%3\")")
                .arg(*lap)
                .arg(QString::fromStdString(index.error().message), path);
        }
        run.shownLap = *index;
    }
    loggedRun_ = std::move(run);
    PaintGraph();
    return std::nullopt;
}

bool FrmMain::openLoggedRun(const QString& path) {
    if (const std::optional<QString> problem = loadLoggedRun(path)) {
        ShowMessage(*problem, true);
        return false;
    }
    if (dlgLoggedRun_ == nullptr) {
        dlgLoggedRun_ = new LoggedRunDialog(window());
        connect(dlgLoggedRun_, &LoggedRunDialog::lapChosen, this,
                [this](std::size_t index) { showLoggedLap(index); });
        connect(dlgLoggedRun_, &LoggedRunDialog::replayAsked, this, &FrmMain::cmdSimulate_Click);
    }
    dlgLoggedRun_->showRun(*loggedRun_);
    dlgLoggedRun_->show();
    return true;
}

void FrmMain::showLoggedLap(std::size_t index) {
    if (!loggedRun_ || index >= loggedRun_->log.run.laps.size()) {
        return;
    }
    loggedRun_->shownLap = index;
    PaintGraph();
}

void FrmMain::forgetLoggedRun() {
    loggedRun_.reset();
    if (dlgLoggedRun_ != nullptr) {
        dlgLoggedRun_->close();
    }
}

// The logged run against the plan as the window now shows it.
void FrmMain::followPlanWithLoggedRun() {
    if (!loggedRun_) {
        return;
    }
    loggedRun_->plan = presentPlan();
    if (dlgLoggedRun_ != nullptr) {
        dlgLoggedRun_->showRun(*loggedRun_);
    }
}

PlannedLap FrmMain::presentPlan() const {
    if (lastLap_) {
        return PlanLap(state_, lastLap_->strategy, lastLap_->firstLapBox, lastLap_->lapLimit, car_);
    }
    const int firstLapBox = controls_.chkFirstLap != nullptr ? controls_.chkFirstLap->value() : 1;
    return PlanLap(state_, StrategyOf(state_), firstLapBox, lapLimit_, car_);
}

// The shown logged lap's speed at each circuit point, for the lap replay.
FrmSimulation::LoggedReplay FrmMain::loggedReplay() const {
    if (!loggedRun_) {
        return {};
    }
    FrmSimulation::LoggedReplay replay{
        QStringLiteral("logged lap %1").arg(loggedRun_->lap().lap), LoggedLapColour(), {}};
    for (int point = 1; point <= PointCount; ++point) {
        replay.speeds.push_back(loggedRun_->speedAt(state_.CumDistance(point)));
    }
    return replay;
}

void FrmMain::paintLoggedLap() {
    if (lblLoggedLap_ != nullptr) {
        ShowLoggedLap(state_, surface(), *lblLoggedLap_, loggedRun_);
    }
}

} // namespace korlan
