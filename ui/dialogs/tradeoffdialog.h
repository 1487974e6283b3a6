#pragma once

#include "car.h"
#include "modglobal.h"
#include "searchdialog.h"
#include "tradeoff.h"

#include <cstddef>
#include <functional>
#include <optional>

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QValueAxis;

namespace korlan {

namespace toolkit {
class NumberField;
}

// Both fronts: what the lap can give in fuel for a higher average speed, from a standing start
// and flying.
struct TradeOffFronts {
    TradeOffFront firstLap;
    TradeOffFront flyingLap;
};

// A chart of the two trade-off fronts, fuel figure against average speed, with the window's
// present lap marked. Hovering a point tells its strategy and figures; clicking it moves the
// strategy window's sliders there, with "First Lap" ticked for a first-lap point and unticked for
// a flying one. The fronts are computed in the background over a copy of the track tables.
class TradeOffDialog : public SearchDialog {
    Q_OBJECT
public:
    using Search =
        std::function<TradeOffFront(const ModGlobal& track, int lapLimit,
                                    const FrontRequest& request, const SearchControl& control)>;

    // Computes with `car` over the window's present lap; an empty `search` means ComputeFront.
    TradeOffDialog(PresentLapSource presentLap, Car car, QWidget* parent = nullptr,
                   Search search = {});
    // Over the strategy window's state and controls, applying a point to those controls itself
    // (defined beside the window, in ui/mainwindow).
    TradeOffDialog(ModGlobal& state, const MainControls& controls, Car car,
                   QWidget* parent = nullptr, Search search = {});

    struct Parts {
        toolkit::NumberField* minSpeed = nullptr; // km/h, 0 = none
        QPushButton* compute = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* cancel = nullptr;
        QChartView* chart = nullptr;
        QScatterSeries* firstLap = nullptr;
        QScatterSeries* flyingLap = nullptr;
        QScatterSeries* current = nullptr; // the window's present lap, when it has run one
        QValueAxis* averageAxis = nullptr;
        QValueAxis* fuelAxis = nullptr;
        QLabel* message = nullptr; // what is going on, or the point under the mouse
        QPushButton* close = nullptr;
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    [[nodiscard]] bool isComputing() const { return isRunning(); }
    [[nodiscard]] const std::optional<TradeOffFronts>& fronts() const { return fronts_; }

    void compute();
    // What the chart tells of a point: its strategy and figures. `firstLapBox` 1 names the
    // first-lap front, 0 the flying one.
    [[nodiscard]] QString describe(int firstLapBox, std::size_t index) const;
    // Hands the window the point's strategy with "First Lap" to match its front.
    void choose(int firstLapBox, std::size_t index);

protected:
    void runForgotten() override;
    void runFailed(const QString& message) override;

private:
    void buildParts();
    void buildChart();
    void computed(const TradeOffFronts& fronts);
    void showCurrentLap();
    void fitAxes();
    void hovered(int firstLapBox, QPointF point, bool entered);
    [[nodiscard]] const TradeOffFront* front(int firstLapBox) const;
    [[nodiscard]] std::optional<std::size_t> indexAt(int firstLapBox, QPointF point) const;

    Search search_;
    Parts parts_;
    std::optional<TradeOffFronts> fronts_;
};

} // namespace korlan
