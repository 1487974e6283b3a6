#pragma once

#include <array>
#include <functional>

namespace korlan::toolkit {
class FormWindow;
}

namespace korlan {

// The zooms the View menu offers, in per cent; 100 shows the windows as defined.
inline constexpr std::array<int, 4> ZoomSteps{100, 125, 150, 200};

// The step after `percent` towards larger (direction > 0) or smaller zooms; the end steps stay.
// A zoom between steps goes to the next step in that direction.
int NextZoomStep(int percent, int direction);

// The zoom kept between runs (QSettings "view/zoom"): 100 when none is kept or it is not a step.
int StoredZoom();
void StoreZoom(int percent);

// "&View" on the window's menu bar: zoom in (Ctrl++), zoom out (Ctrl+-), actual size (Ctrl+0)
// and the steps as a choice of one, `current` ticked. Choosing a zoom ticks it, stores it and
// calls `zoomTo` with the zoom in per cent.
void AddViewMenu(toolkit::FormWindow& window, int current, std::function<void(int)> zoomTo);

} // namespace korlan
