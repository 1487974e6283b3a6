#pragma once

#include "expected.h"
#include "localmetres.h"

#include <cstddef>
#include <vector>

namespace korlan {

// The parts of a track recorded in parts, joined into one line: each further part is put where
// one of its ends meets an end of the line so far (the nearest), turned round when it was
// stored the other way. The first part keeps its direction. Refused when some part
// meets no end of the others within AllowedGap of their length. `partStarts` are the indices
// where the second and later parts begin; without any the points are returned as they are.
Expected<std::vector<PlanePoint>> JoinParts(const std::vector<PlanePoint>& points,
                                            const std::vector<std::size_t>& partStarts);

} // namespace korlan
