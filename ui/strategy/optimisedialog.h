#pragma once

#include "maincontrols.h"
#include "modglobal.h"
#include "optimiser.h"
#include "sliderplan.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace korlan {

// Finds the least-fuel strategy for the limits the user gives and sets the strategy window's
// sliders to it. The search runs on a worker thread over its own copy of the track tables, so
// the dialog stays responsive and nothing but this thread touches the window's state.
class OptimiseDialog : public QDialog {
    Q_OBJECT
public:
    using Search =
        std::function<OptimiseResult(const ModGlobal& track, int lapLimit,
                                     const OptimiseRequest& request, const SearchControl& control)>;

    // Searches taking longer than this show their progress.
    static constexpr int ProgressDelayMs = 200;

    // `state` and `controls` are the strategy window's; an empty `search` means Optimise.
    OptimiseDialog(ModGlobal& state, const MainControls& controls, QWidget* parent = nullptr,
                   Search search = {});
    ~OptimiseDialog() override;
    OptimiseDialog(const OptimiseDialog&) = delete;
    OptimiseDialog& operator=(const OptimiseDialog&) = delete;
    OptimiseDialog(OptimiseDialog&&) = delete;
    OptimiseDialog& operator=(OptimiseDialog&&) = delete;

    struct Parts {
        QDoubleSpinBox* minAverage = nullptr; // km/h
        QDoubleSpinBox* minSpeed = nullptr;   // km/h, 0 = none
        QLabel* start = nullptr;              // the start kind the "First Lap" box gives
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
        // The window's captions: average speed, motor time, fuel, total kms.
        std::array<QLabel*, 4> figures{};
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    [[nodiscard]] bool isSearching() const { return worker_.joinable(); }
    // The last search's answer, and what the window shows once it is applied.
    [[nodiscard]] const std::optional<OptimiseResult>& result() const { return result_; }
    [[nodiscard]] const std::optional<PlanOutcome>& prediction() const { return prediction_; }

    void find();
    void cancelSearch();
    // Sets the sliders to the answer through their change events and closes the dialog.
    void apply();

protected:
    // Esc, the close box and Close stop a running search before the dialog goes.
    void reject() override;

private:
    void buildParts();
    void showStartKind();
    // Shows what is wrong with a limit as typed, and lets Find search only when nothing is.
    void checkLimits();
    [[nodiscard]] QString limitsProblem() const;
    void setSearching(bool searching);
    void searchEnded(int number, const OptimiseResult& result);
    void showAnswer(const OptimiseResult& result);
    void forgetAnswer();
    void stopWorker();
    [[nodiscard]] int lapLimit() const;

    ModGlobal& state_;
    const MainControls& controls_;
    Search search_;
    Parts parts_;

    std::thread worker_;
    int searches_ = 0; // numbers the searches, so a stopped one's late report is known
    std::unique_ptr<ModGlobal> track_; // the worker's copy
    std::atomic<bool> cancel_{false};
    std::atomic<double> progress_{0.0};
    QTimer revealTimer_;
    QTimer progressTimer_;

    OptimiseRequest request_;
    std::optional<OptimiseResult> result_;
    std::optional<PlanOutcome> prediction_;
};

} // namespace korlan
