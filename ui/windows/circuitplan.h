#pragma once

#include "modglobal.h"

#include <QPixmap>
#include <QString>

namespace korlan {

// What the animation window shows in place of the aerial view for a circuit other than the
// default one: the circuit's plan, seen from above, with the start marked and its name in a
// box in the top-left corner. `size` in pixels; the plan keeps clear of the right-hand
// `hiddenRight` pixels, which lie beyond the window's edge.
QPixmap CircuitPlanPicture(const ModGlobal& state, const QString& name, QSize size,
                           int hiddenRight);

} // namespace korlan
