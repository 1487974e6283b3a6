#pragma once

#include "car.h"
#include "modglobal.h"
#include "raceplan.h"
#include "searchdialog.h"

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
class RacePlanDialog : public SearchDialog {
    Q_OBJECT
public:
    using Search =
        std::function<RacePlan(const ModGlobal& track, int lapLimit, const RaceRequest& request,
                               const SearchControl& control)>;

    static constexpr int MostLaps = 999;

    // Plans with `car` over the window's present lap; an empty `search` means PlanRace.
    RacePlanDialog(PresentLapSource presentLap, Car car, QWidget* parent = nullptr,
                   Search search = {});
    // Over the strategy window's state and controls, applying a lap to those controls itself
    // (defined beside the window, in ui/mainwindow).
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

    [[nodiscard]] bool isPlanning() const { return isRunning(); }
    // The last plan that met the limits.
    [[nodiscard]] const std::optional<RacePlan>& plan() const { return plan_; }

    void startPlanning();
    // Hands the window the first lap's strategy with "First Lap" ticked, or a flying lap's with
    // it unticked (the selected row's, else the first flying lap's); the window moves its sliders
    // there through their change events.
    void applyFirstLap();
    void applyFlyingLap();

protected:
    void runForgotten() override;
    void runFailed(const QString& message) override;

private:
    void buildParts();
    void setPlanning(bool planning) const;
    void planned(const RacePlan& plan);
    void showPlan(const RacePlan& plan);
    void forgetPlan();
    void apply(int firstLapBox);
    [[nodiscard]] std::optional<RaceRequest> request() const;

    Search search_;
    Parts parts_;
    std::optional<RacePlan> plan_;
};

} // namespace korlan
