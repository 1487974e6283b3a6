/*
 * Joins a track stored as several runs of points into one line. Split cuts the points at the given
 * starts. JoinParts then grows a deque from the first part: each round, NearestJoin picks the
 * closest free end among the unused parts, and that part is added at the line's back or front,
 * reversed when needed. A gap larger than AllowedGap of the parts' summed length stops the join
 * with an error.
 */
#include "trackparts.h"

#include "track.h"
#include "trackloop.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>

namespace korlan {

namespace {

using Part = std::vector<PlanePoint>;

double Apart(const PlanePoint& a, const PlanePoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double LengthOf(const Part& part) {
    double length = 0.0;
    for (std::size_t i = 1; i < part.size(); ++i) {
        length += Apart(part[i - 1], part[i]);
    }
    return length;
}

// Each start is clamped to the point count, and empty stretches give no part. With 10 points and
// starts {4, 7}, the parts are points 0-3, 4-6 and 7-9.
std::vector<Part> Split(const std::vector<PlanePoint>& points,
                        const std::vector<std::size_t>& partStarts) {
    std::vector<Part> parts;
    std::size_t begin = 0;
    for (std::size_t k = 0; k <= partStarts.size(); ++k) {
        const std::size_t end =
            k < partStarts.size() ? std::min(partStarts[k], points.size()) : points.size();
        if (end > begin) {
            parts.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(begin),
                               points.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // With starts {4, 2}, the second start gives no part, and the next part still begins at 4.
        begin = std::max(begin, end);
    }
    return parts;
}

// One way of adding a part to the line: at its back or its front, turned round or not.
struct Join {
    std::size_t part = 0;
    bool atBack = true;
    bool turned = false;
    double gap = std::numeric_limits<double>::infinity();
};

Join NearestJoin(const std::deque<PlanePoint>& line, const std::vector<Part>& parts,
                 const std::vector<bool>& used) {
    Join best;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (used[p]) {
            continue;
        }
        const PlanePoint& first = parts[p].front();
        const PlanePoint& last = parts[p].back();
        // Back joins meet the line's last point and front joins its first; when `turned` is set,
        // the part's other end touches, so it goes in reversed.
        for (const Join join : {Join{p, true, false, Apart(line.back(), first)},
                                Join{p, true, true, Apart(line.back(), last)},
                                Join{p, false, false, Apart(last, line.front())},
                                Join{p, false, true, Apart(first, line.front())}}) {
            // Only a strictly smaller gap replaces the best, so on ties the earlier part and
            // candidate win.
            if (join.gap < best.gap) {
                best = join;
            }
        }
    }
    return best;
}

} // namespace

Expected<std::vector<PlanePoint>> JoinParts(const std::vector<PlanePoint>& points,
                                            const std::vector<std::size_t>& partStarts) {
    std::vector<Part> parts = Split(points, partStarts);
    if (parts.size() < 2) {
        return points;
    }
    // Only lengths within parts count; the gaps between them do not.
    double length = 0.0;
    for (const Part& part : parts) {
        length += LengthOf(part);
    }
    const double allowed = AllowedGap(length);
    std::deque<PlanePoint> line(parts.front().begin(), parts.front().end());
    std::vector<bool> used(parts.size(), false);
    used.front() = true;
    // Each round adds one part, the nearest over all remaining ones; the first part never moves or
    // turns.
    for (std::size_t joined = 1; joined < parts.size(); ++joined) {
        const Join join = NearestJoin(line, parts, used);
        if (join.gap > allowed) {
            return Error{"the " + std::to_string(parts.size()) +
                         " parts of the MultiLineString do not join end to start in any order: "
                         "the nearest free ends are " +
                         MetresText(join.gap) + " apart (at most " + MetresText(allowed) +
                         " would join)"};
        }
        Part part = parts[join.part];
        if (join.turned) {
            std::reverse(part.begin(), part.end());
        }
        if (join.atBack) {
            line.insert(line.end(), part.begin(), part.end());
        } else {
            // The part keeps its order, so its last point ends up next to the old front.
            line.insert(line.begin(), part.begin(), part.end());
        }
        used[join.part] = true;
    }
    return std::vector<PlanePoint>(line.begin(), line.end());
}

} // namespace korlan
