#pragma once

#include "laptrace.h"
#include "modglobal.h"
#include "pulseplan.h"

#include <QChartView>
#include <QValueAxis>

namespace korlan {

// The lap of a pulse plan: its speed over the distance, above the circuit's height profile,
// with the engine-on stretches shaded.
class PulsePlanChart : public QChartView {
    Q_OBJECT
public:
    explicit PulsePlanChart(QWidget* parent = nullptr);

    // Draws the lap `trace` of `plan` on `track`; `lapLimit` ends the distance axis.
    void showLap(const ModGlobal& track, const LapTrace& trace, const PulsePlan& plan,
                 int lapLimit);
    // No lap: the axes alone.
    void clearLap();
    // The engine-on stretches drawn, in driving order.
    [[nodiscard]] int shadedStretches() const { return shaded_; }

private:
    void spaceTicks();

    int shaded_ = 0;
    QValueAxis* distance_ = nullptr; // the axes of the lap shown; none without one
    QValueAxis* speed_ = nullptr;
};

} // namespace korlan
