#pragma once

#include "planfit.h"

#include "modglobal.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <vector>

namespace korlan::pictures {

inline constexpr QSize AerialSize{412, 180};
// The blue box in the top-left corner that bears the place name.
inline constexpr QRect NameBox{0, 0, 82, 17};

// The circuit's points as a plan: x and y in metres.
std::vector<QPointF> CircuitPlan(const Table2<PointCount, 3>& circuit);

// Where the aerial view puts the circuit: north up, all of it inside the margins.
PlanFit AerialFit(const Table2<PointCount, 3>& circuit);

// The circuit seen from the air, drawn from its own points and heights: countryside around,
// the track with its edges and kerbs, the pits along the straight through the start line, and
// the place name in a blue box. 24 bits a pixel.
QImage PaintAerial(const Table2<PointCount, 3>& circuit);

} // namespace korlan::pictures
