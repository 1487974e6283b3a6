#pragma once

#include "backgroundtask.h"
#include "car.h"
#include "maincontrols.h"
#include "modglobal.h"
#include "tradeoff.h"

#include <QDialog>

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
class TradeOffDialog : public QDialog {
    Q_OBJECT
public:
    using Search =
        std::function<TradeOffFront(const ModGlobal& track, int lapLimit,
                                    const FrontRequest& request, const SearchControl& control)>;

    // `state`, `controls` and `car` are the strategy window's; an empty `search` means
    // ComputeFront.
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

    [[nodiscard]] bool isComputing() const { return task_.isRunning(); }
    [[nodiscard]] const std::optional<TradeOffFronts>& fronts() const { return fronts_; }

    void compute();
    // What the chart tells of a point: its strategy and figures. `firstLapBox` 1 names the
    // first-lap front, 0 the flying one.
    [[nodiscard]] QString describe(int firstLapBox, std::size_t index) const;
    // Sets "First Lap" to match the point's front, then moves the sliders to its strategy.
    void choose(int firstLapBox, std::size_t index);

protected:
    // Esc, the close box and Close stop a running computation before the dialog goes.
    void reject() override;

private:
    void buildParts();
    void buildChart();
    void computed(const TradeOffFronts& fronts);
    void showCurrentLap();
    void fitAxes();
    void hovered(int firstLapBox, QPointF point, bool entered);
    [[nodiscard]] const TradeOffFront* front(int firstLapBox) const;
    [[nodiscard]] std::optional<std::size_t> indexAt(int firstLapBox, QPointF point) const;

    ModGlobal& state_;
    const MainControls& controls_;
    Car car_;
    Search search_;
    Parts parts_;
    std::optional<TradeOffFronts> fronts_;
    // Last, so a running computation stops before anything above goes.
    toolkit::BackgroundTask task_;
};

} // namespace korlan
