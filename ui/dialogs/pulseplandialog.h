#pragma once

#include "car.h"
#include "modglobal.h"
#include "optimiser.h"
#include "pulseoptimiser.h"
#include "pulseplan.h"
#include "searchdialog.h"

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace korlan {

class PulsePlanChart;

namespace toolkit {
class NumberField;
}

// Finds the plan of engine pulses anywhere on the lap that uses the engine least within the
// limits the user gives, and shows its lap beside the window's three-point plan. The window
// keeps its strategy: only a plan the sliders can take is applied, on request.
class PulsePlanDialog : public SearchDialog {
    Q_OBJECT
public:
    using Search = std::function<PulseResult(const ModGlobal& track, int lapLimit,
                                             const OptimiseRequest& request, int mostPulses,
                                             const SearchControl& control, double boundSeconds)>;

    // Searches with `car` over the window's present lap; an empty `search` means OptimisePulses.
    PulsePlanDialog(PresentLapSource presentLap, Car car, QWidget* parent = nullptr,
                    Search search = {});
    ~PulsePlanDialog() override;
    PulsePlanDialog(const PulsePlanDialog&) = delete;
    PulsePlanDialog& operator=(const PulsePlanDialog&) = delete;
    PulsePlanDialog(PulsePlanDialog&&) = delete;
    PulsePlanDialog& operator=(PulsePlanDialog&&) = delete;

    // The rows of the figures, each for the pulse plan and the window's three-point plan.
    enum Row { MotorDistance, EngineOnTime, AverageSpeed, MotorTime, Fuel, Burned, LapTime, Rows };

    struct Parts {
        QComboBox* pulses = nullptr; // "1" to "8", "automatic"
        QComboBox* bound = nullptr;  // time for a lower bound: "none", "1 minute", ...
        toolkit::NumberField* minAverage = nullptr;
        toolkit::NumberField* minSpeed = nullptr;
        QPushButton* find = nullptr;
        QPushButton* apply = nullptr; // "Apply to the Sliders"
        QPushButton* close = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* cancel = nullptr;
        QLabel* message = nullptr;
        QLabel* plan = nullptr; // the stretches, "0-83, 629-1440 m"
        QLabel* gap = nullptr;  // "proven" or "within x.x % of the best possible"
        PulsePlanChart* chart = nullptr;
        QGroupBox* figures = nullptr;
        std::array<QLabel*, Rows> pulse{};
        std::array<QLabel*, Rows> window{};
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    [[nodiscard]] bool isSearching() const { return isRunning(); }
    [[nodiscard]] const std::optional<PulseResult>& result() const { return result_; }
    // The pulses the search may use: 1 to PulsePlan::MostPulses.
    [[nodiscard]] int mostPulses() const;
    // Whether time for a lower bound is offered: only where the answer is not proven.
    [[nodiscard]] bool boundOffered() const;
    // The seconds the search may spend on a lower bound: none for one or two pulses.
    [[nodiscard]] double boundSeconds() const;

    void find();
    void cancelSearch();
    // Shows `plan`'s lap and figures beside the window's, as for an answer of the search.
    void showPlan(const PulsePlan& plan);
    // Sets the sliders to the answer when they can take it, and closes the dialog.
    void apply();
    // The strategy of the sliders that drives `plan`: at most two stretches, the first from the
    // start line.
    [[nodiscard]] static std::optional<Strategy> SliderStrategyOf(const PulsePlan& plan);

protected:
    void runForgotten() override;
    void runFailed(const QString& message) override;

private:
    void buildParts();
    void checkLimits();
    [[nodiscard]] QString limitsProblem() const;
    void setSearching(bool searching) const;
    void searchEnded(const PulseResult& result);
    void showWindowFigures() const;
    void forgetAnswer();

    Search search_;
    Parts parts_;
    OptimiseRequest request_;
    std::optional<PulseResult> result_;
    std::optional<PulsePlan> shown_;
};

} // namespace korlan
