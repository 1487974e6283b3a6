#pragma once

#include "backgroundtask.h"
#include "car.h"
#include "maincontrols.h"
#include "modglobal.h"
#include "raceplan.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace korlan {

namespace toolkit {
class NumberField;
}

// Plans a race of several laps: the first from a standing start, the others flying, for the
// least fuel within the race's time limit, each flying lap with its own strategy if that saves
// fuel. Shows the plan lap by lap with its totals and the time to spare, and sets the strategy
// window to the first lap's strategy ("First Lap" ticked) or a flying lap's (unticked). The plan is
// worked out in the background over a copy of the track tables.
class RacePlanDialog : public QDialog {
    Q_OBJECT
public:
    using Search =
        std::function<RacePlan(const ModGlobal& track, int lapLimit, const RaceRequest& request,
                               const SearchControl& control)>;

    static constexpr int MostLaps = 999;

    // `state`, `controls` and `car` are the strategy window's; an empty `search` means PlanRace.
    RacePlanDialog(ModGlobal& state, const MainControls& controls, Car car,
                   QWidget* parent = nullptr, Search search = {});

    struct Parts {
        QSpinBox* laps = nullptr;
        toolkit::NumberField* minAverage = nullptr; // km/h, above 0
        toolkit::NumberField* minSpeed = nullptr;   // km/h, 0 = none
        QPushButton* plan = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* cancel = nullptr;
        // Lap, start, strategy, lap time, engine-on metres, fuel figure; then the race's totals.
        QTableWidget* table = nullptr;
        // Race time against the time limit, average, the race's fuel in all and per km.
        QLabel* totals = nullptr;
        QLabel* message = nullptr;
        QPushButton* applyFirstLap = nullptr;
        QPushButton* applyFlyingLap = nullptr;
        QPushButton* close = nullptr;
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    [[nodiscard]] bool isPlanning() const { return task_.isRunning(); }
    // The last plan that met the limits.
    [[nodiscard]] const std::optional<RacePlan>& plan() const { return plan_; }

    void startPlanning();
    // Ticks (first lap) or unticks (flying lap) "First Lap" and moves the sliders to that lap's
    // strategy through their change events. The flying lap is the selected row's, else the first
    // flying lap.
    void applyFirstLap();
    void applyFlyingLap();

protected:
    // Esc, the close box and Close stop a running plan before the dialog goes.
    void reject() override;

private:
    void buildParts();
    void setPlanning(bool planning) const;
    void planned(const RacePlan& plan);
    void showPlan(const RacePlan& plan);
    void forgetPlan();
    void apply(int firstLapBox);
    [[nodiscard]] std::optional<RaceRequest> request() const;

    ModGlobal& state_;
    const MainControls& controls_;
    Car car_;
    Search search_;
    Parts parts_;
    std::optional<RacePlan> plan_;
    // Last, so a running plan stops before anything above goes.
    toolkit::BackgroundTask task_;
};

} // namespace korlan
