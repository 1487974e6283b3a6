/*
 * Turns circuit points read from ModGlobal (column 1 is x, 2 is y, 3 is height, in metres) into
 * twip positions for drawing. FitTrackView measures every point and its raised copy, lets
 * PlanPlacement choose a scale and offsets for the given area, and returns a TrackView. The
 * position functions then apply a view, by default DefaultTrackView, to one point.
 */
#include "trackpositions.h"

#include "planplacement.h"

#include <algorithm>
#include <array>

namespace korlan {

namespace {

// The default view lifts 100 twips per metre of height over a plan of 7 twips per metre.
constexpr double LiftOverPlan = 100.0 / 7.0;

double PlanX(const ModGlobal& state, int point, const TrackView& view) {
    return state.Circuit(point, 1) * view.twipsPerMetre + view.left;
}

double PlanY(const ModGlobal& state, int point, const TrackView& view) {
    // Subtracting makes circuit y run up the screen; with the default view, y = 10 m gives 5000 -
    // 70 = 4930 twips.
    return view.baseline - state.Circuit(point, 2) * view.twipsPerMetre;
}

double Height(const ModGlobal& state, int point) {
    return state.Circuit(point, 3);
}

TwipPoint Handed(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

TrackView FitTrackView(const ModGlobal& state, TwipArea area) {
    // Starts from point 1, so PointCount must be at least 1.
    double lowest = Height(state, 1);
    for (int i = 2; i <= PointCount; ++i) {
        lowest = std::min(lowest, Height(state, i));
    }
    // In metres of the plan: each point, and each raised point with its lift in plan metres.
    std::array<PlanPoint, 2 * std::size_t{PointCount}> plan{};
    for (int i = 1; i <= PointCount; ++i) {
        const double x = state.Circuit(i, 1);
        const double y = state.Circuit(i, 2);
        // Point i fills slots 2(i-1) and 2(i-1)+1.
        const std::size_t at = 2 * static_cast<std::size_t>(i - 1);
        plan.at(at) = {x, y};
        // The lift is put into plan metres so the fit scales it with the plan; the lowest point
        // gets no lift.
        plan.at(at + 1) = {x, y + (Height(state, i) - lowest) * LiftOverPlan};
    }
    const PlanPlacement fit(plan,
                            {area.left, area.top, area.right - area.left, area.bottom - area.top},
                            {.pointScale = DefaultTrackView.twipsPerMetre});
    const double scale = fit.scale();
    TrackView view;
    view.twipsPerMetre = scale;
    view.baseHeight = lowest;
    // This keeps the default ratio: a scale of 7 gives 100 twips of lift per metre.
    view.liftPerMetre = scale * LiftOverPlan;
    view.left = fit.left();
    view.baseline = fit.baseline();
    return view;
}

TwipPoint PlanPosition(const ModGlobal& state, int point, const TrackView& view) {
    return Handed(PlanX(state, point, view), PlanY(state, point, view));
}

TwipPoint RaisedPosition(const ModGlobal& state, int point, const TrackView& view) {
    // Default example: a height of 9.2 m lies 100 twips above the plan position.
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
