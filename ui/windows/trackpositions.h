#pragma once

#include "modglobal.h"

namespace korlan {

// A place on a window's drawing in twips, as handed to the drawing operations.
struct TwipPoint {
    float x = 0.0F;
    float y = 0.0F;

    bool operator==(const TwipPoint&) const = default;
};

// Circuit point `point` (1..100) seen from above on the animation window: 7 twips a metre, the
// circuit's y axis up the screen, y = 0 lying 5000 twips below the top.
TwipPoint PlanPosition(const ModGlobal& state, int point);

// The plan position lifted by 100 twips for every metre of height above 8.2 m (below the plan
// position for a lower point).
TwipPoint RaisedPosition(const ModGlobal& state, int point);

// The raised position as the red trace forms it, the lift taken as (h - 8.2) x 10 x 10; in
// double that product may differ from x 100 in its last bit.
TwipPoint TracedPosition(const ModGlobal& state, int point);

} // namespace korlan
