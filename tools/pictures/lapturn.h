#pragma once

#include <QPointF>

#include <cstddef>
#include <vector>

namespace korlan::pictures {

// How sharply a closed lap changes direction at one of its points, in radians (0 to pi),
// whichever way it turns.
double LapTurn(const std::vector<QPointF>& lap, std::size_t at);

} // namespace korlan::pictures
