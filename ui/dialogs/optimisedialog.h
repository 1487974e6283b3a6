#pragma once

#include "car.h"
#include "modglobal.h"
#include "optimiser.h"
#include "searchdialog.h"
#include "sliderplan.h"

#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace korlan {

namespace toolkit {
class NumberField;
}

// Finds the least-fuel strategy for the limits the user gives and sets the strategy window's
// sliders to it. The search runs in the background over its own copy of the track tables, so
// the dialog stays responsive and nothing but the UI thread touches the window's state.
class OptimiseDialog : public SearchDialog {
    Q_OBJECT
public:
    using Search =
        std::function<OptimiseResult(const ModGlobal& track, int lapLimit,
                                     const OptimiseRequest& request, const SearchControl& control)>;

    // Searches taking longer than this show their progress.
    static constexpr int ProgressDelayMs = toolkit::BackgroundTask::DefaultRevealDelayMs;

    // Searches with `car` over the window's present lap; an empty `search` means Optimise.
    OptimiseDialog(PresentLapSource presentLap, Car car, QWidget* parent = nullptr,
                   Search search = {});
    // Over the strategy window's state and controls, applying the answer to those controls
    // itself (defined beside the window, in ui/mainwindow).
    OptimiseDialog(ModGlobal& state, const MainControls& controls, QWidget* parent = nullptr,
                   Search search = {}, Car car = {});
    ~OptimiseDialog() override;
    OptimiseDialog(const OptimiseDialog&) = delete;
    OptimiseDialog& operator=(const OptimiseDialog&) = delete;
    OptimiseDialog(OptimiseDialog&&) = delete;
    OptimiseDialog& operator=(OptimiseDialog&&) = delete;

    struct Parts {
        toolkit::NumberField* minAverage = nullptr; // km/h
        toolkit::NumberField* minSpeed = nullptr;   // km/h, 0 = none
        QLabel* start = nullptr;                    // the start kind the "First Lap" box gives
        QPushButton* find = nullptr;
        QPushButton* apply = nullptr;
        QPushButton* close = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* cancel = nullptr; // beside the progress bar
        QLabel* message = nullptr;
        QGroupBox* answer = nullptr;
        // Metres and kilometres of Deactivation1, Activation2 and Deactivation2.
        std::array<QLabel*, 3> metres{};
        std::array<QLabel*, 3> kilometres{};
        // The window's captions: average speed, motor time, fuel figure, total kms.
        std::array<QLabel*, 4> figures{};
        // What the lap burns: the engine's time and starts, and the fuel burned.
        std::array<QLabel*, 2> burned{};
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    [[nodiscard]] bool isSearching() const { return isRunning(); }
    // The last search's answer, and what the window shows once it is applied.
    [[nodiscard]] const std::optional<OptimiseResult>& result() const { return result_; }
    [[nodiscard]] const std::optional<PlanOutcome>& prediction() const { return prediction_; }

    void find();
    void cancelSearch();
    // Hands the window the answer, which it applies through the sliders' change events, and
    // closes the dialog.
    void apply();

protected:
    void runForgotten() override;
    void runFailed(const QString& message) override;

private:
    void buildParts();
    void showStartKind() const;
    // Shows what is wrong with a limit as typed, and lets Find search only when nothing is.
    void checkLimits();
    [[nodiscard]] QString limitsProblem() const;
    void setSearching(bool searching) const;
    void searchEnded(const OptimiseResult& result);
    void showAnswer(const OptimiseResult& result);
    void forgetAnswer();

    Search search_;
    Parts parts_;

    OptimiseRequest request_;
    std::optional<OptimiseResult> result_;
    std::optional<PlanOutcome> prediction_;
};

} // namespace korlan
