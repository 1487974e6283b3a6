#pragma once

#include "twips.h"

class QPainter;

namespace korlan::toolkit {

class FormWindow;

// Paints part of a form's inner area as the window shows it: the background, the persistent
// drawing made afresh at the painter's resolution, then every control over it, back to front,
// each by its own paint code. `area` is in twips on the inner area; its top-left lands at the
// painter's origin, one painter unit to a logical pixel of the window at its zoom. Works on a
// window that was never shown.
void PaintFormArea(QPainter& painter, FormWindow& window, const TwipRect& area);

} // namespace korlan::toolkit
