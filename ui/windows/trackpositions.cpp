#include "trackpositions.h"

#include <algorithm>
#include <limits>

namespace korlan {

namespace {

// The default view lifts 100 twips per metre of height over a plan of 7 twips per metre.
constexpr double LiftOverPlan = 100.0 / 7.0;

double PlanX(const ModGlobal& state, int point, const TrackView& view) {
    return state.Circuit(point, 1) * view.twipsPerMetre + view.left;
}

double PlanY(const ModGlobal& state, int point, const TrackView& view) {
    return view.baseline - state.Circuit(point, 2) * view.twipsPerMetre;
}

double Height(const ModGlobal& state, int point) {
    return state.Circuit(point, 3);
}

TwipPoint Handed(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// How much room one metre-sized extent gets: none for an extent of zero.
double ScaleFor(double room, double extent) {
    return extent > 0.0 ? room / extent : std::numeric_limits<double>::infinity();
}

} // namespace

TrackView FitTrackView(const ModGlobal& state, TwipArea area) {
    double lowest = Height(state, 1);
    for (int i = 2; i <= PointCount; ++i) {
        lowest = std::min(lowest, Height(state, i));
    }
    // In metres of the plan: x, and y with the raised points' lift in plan metres.
    double minX = state.Circuit(1, 1);
    double maxX = minX;
    double minY = state.Circuit(1, 2);
    double maxY = minY;
    for (int i = 1; i <= PointCount; ++i) {
        const double x = state.Circuit(i, 1);
        const double y = state.Circuit(i, 2);
        const double raised = y + (Height(state, i) - lowest) * LiftOverPlan;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, std::max(y, raised));
    }
    const double width = area.right - area.left;
    const double height = area.bottom - area.top;
    double scale = std::min(ScaleFor(width, maxX - minX), ScaleFor(height, maxY - minY));
    if (!(scale < std::numeric_limits<double>::infinity())) {
        scale = DefaultTrackView.twipsPerMetre; // a single point: nothing to fit
    }
    TrackView view;
    view.twipsPerMetre = scale;
    view.baseHeight = lowest;
    view.liftPerMetre = scale * LiftOverPlan;
    view.left = area.left + (width - (maxX - minX) * scale) / 2.0 - minX * scale;
    view.baseline = area.top + (height - (maxY - minY) * scale) / 2.0 + maxY * scale;
    return view;
}

TwipPoint PlanPosition(const ModGlobal& state, int point, const TrackView& view) {
    return Handed(PlanX(state, point, view), PlanY(state, point, view));
}

TwipPoint RaisedPosition(const ModGlobal& state, int point, const TrackView& view) {
    return Handed(PlanX(state, point, view),
                  PlanY(state, point, view) -
                      (Height(state, point) - view.baseHeight) * view.liftPerMetre);
}

TwipPoint TracedPosition(const ModGlobal& state, int point, const TrackView& view) {
    return Handed(PlanX(state, point, view),
                  PlanY(state, point, view) -
                      (Height(state, point) - view.baseHeight) * (view.liftPerMetre / 10.0) * 10.0);
}

} // namespace korlan
