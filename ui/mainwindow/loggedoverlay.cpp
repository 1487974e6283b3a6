#include "loggedoverlay.h"

#include "formwindow.h"
#include "label.h"
#include "loggedlapdrawing.h"
#include "surface.h"

namespace korlan {

namespace {

// Inside the chart export's area, under the one line "speed of the vehicle" takes.
constexpr toolkit::TwipRect LegendPlace{6840, 2790, 1335, 240};

} // namespace

toolkit::Label* AddLoggedLegend(toolkit::FormWindow& window) {
    auto* label = window.add<toolkit::Label>(LegendPlace, QString());
    label->setObjectName(QStringLiteral("lblLoggedLap"));
    label->setTextColour(LoggedLapColour());
    label->setTransparent(true);
    label->hide();
    return label;
}

void ShowLoggedLap(const ModGlobal& state, toolkit::Surface& surface, toolkit::Label& legend,
                   const std::optional<LoggedRunView>& run) {
    if (!run) {
        legend.hide();
        return;
    }
    DrawLoggedLap(state, *run, surface);
    legend.setCaption(LoggedLapLegend(*run));
    // In front of the speed legend's label, whose lower part it lies on.
    legend.raise();
    legend.show();
}

} // namespace korlan
