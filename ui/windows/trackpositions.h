#pragma once

#include "modglobal.h"

namespace korlan {

// A place on a window's drawing in twips, as handed to the drawing operations.
struct TwipPoint {
    float x = 0.0F;
    float y = 0.0F;

    bool operator==(const TwipPoint&) const = default;
};

// How the animation window lays a circuit on its drawing: x = left + x_m * twipsPerMetre,
// y = baseline - y_m * twipsPerMetre, and a raised point lies liftPerMetre twips higher for
// every metre of height above baseHeight.
struct TrackView {
    double twipsPerMetre = 7.0;
    double left = 0.0;
    double baseline = 5000.0;
    double baseHeight = 8.2;
    double liftPerMetre = 100.0;
};

// The default circuit's view: 7 twips a metre, the circuit's y = 0 lying 5000 twips below the
// top, 100 twips of lift for every metre above 8.2 m.
inline constexpr TrackView DefaultTrackView{};

// The part of the animation window that a fitted circuit may fill, in twips: below the note
// and the Back button, above the speed box and the picture.
struct TwipArea {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};
inline constexpr TwipArea FittedTrackArea{120.0, 840.0, 8160.0, 5280.0};

// The largest view that shows the whole circuit, plan and raised outline, inside `area`,
// centred, with heights exaggerated against the plan as the default view does (lift per metre
// = 100 / 7 of the plan scale) and measured from the lowest point.
TrackView FitTrackView(const ModGlobal& state, TwipArea area = FittedTrackArea);

// Circuit point `point` (1..100) seen from above, the circuit's y axis up the screen.
TwipPoint PlanPosition(const ModGlobal& state, int point, const TrackView& view = DefaultTrackView);

// The plan position lifted for the point's height above the base height (below the plan
// position for a lower point).
TwipPoint RaisedPosition(const ModGlobal& state, int point,
                         const TrackView& view = DefaultTrackView);

// The raised position as the red trace forms it, the lift taken as (h - base) x (lift / 10) x 10;
// in double that product may differ from x lift in its last bit.
TwipPoint TracedPosition(const ModGlobal& state, int point,
                         const TrackView& view = DefaultTrackView);

} // namespace korlan
