#include "boxstep.h"

#include <algorithm>

namespace korlan {

namespace {

// A box's ends are stepped with the lap step's own doubles; a car inside it may round a few
// ulps past them, far below these margins.
constexpr double SpeedSlack = 1e-9;    // m/s
constexpr double DistanceSlack = 1e-6; // m

// A box whose cars may have passed more circuit points than this is stepped whole.
constexpr int MostPieces = 8;

} // namespace

bool BoxStep::Step(const Box& box, bool engineOn, std::vector<Box>& into) const {
    const double dLo = box.dLo + box.vLo;
    const double dHi = box.dHi + box.vHi;
    const int pLo = PointAfter(cumDistance_, dLo, box.pLo);
    const int pHi = PointAfter(cumDistance_, dHi, box.pHi);
    Box next = box;
    next.dLo = dLo - DistanceSlack;
    next.dHi = dHi + DistanceSlack;
    if (pHi - pLo < MostPieces) {
        for (int p = pLo; p <= pHi; ++p) {
            Box piece = next;
            piece.pLo = piece.pHi = p;
            if (p > pLo) {
                piece.dLo = cumDistance_(p) - DistanceSlack;
            }
            if (p < pHi) {
                piece.dHi = cumDistance_(p + 1) + DistanceSlack;
            }
            if (!SpeedRange(box, engineOn, gradient_(p), gradient_(p), piece)) {
                return false;
            }
            into.push_back(piece);
        }
        return true;
    }
    double steepest = gradient_(pLo);
    double gentlest = steepest;
    for (int p = pLo + 1; p <= pHi; ++p) {
        steepest = std::max(steepest, gradient_(p));
        gentlest = std::min(gentlest, gradient_(p));
    }
    if (!SpeedRange(box, engineOn, steepest, gentlest, next)) {
        return false;
    }
    next.pLo = pLo;
    next.pHi = pHi;
    into.push_back(next);
    return true;
}

// The new speeds of the box's cars on slopes from `steepest` to `gentlest`, into `next`; false
// when unknown. A step under power is convex in the speed below the cube root of the power over
// the air drag, so there its least lies where its slope in the speed turns.
bool BoxStep::SpeedRange(const Box& box, bool engineOn, double steepest, double gentlest,
                         Box& next) const {
    const double lo = box.vLo;
    const double hi = box.vHi;
    if (lo == hi || (Rising(lo, engineOn) && Rising(hi, engineOn))) {
        next.vLo = Speed(lo, engineOn, steepest) - SpeedSlack;
        next.vHi = Speed(hi, engineOn, gentlest) + SpeedSlack;
        return true;
    }
    if (!engineOn || !(hi * hi * hi * model_.airDrag < model_.enginePower)) {
        return false;
    }
    next.vHi = std::max(Speed(lo, engineOn, gentlest), Speed(hi, engineOn, gentlest));
    double least = hi; // the step falls over the whole box
    if (Rising(hi, engineOn)) {
        double falling = lo;
        for (int i = 0; i < 64; ++i) {
            const double middle = 0.5 * (falling + least);
            (Rising(middle, engineOn) ? least : falling) = middle;
        }
    }
    next.vLo = Speed(least, engineOn, steepest) - SpeedSlack;
    next.vHi += SpeedSlack;
    return true;
}

// Whether the step's new speed grows with the old one at `speed`. Its slope in the speed is
// concave, so positive at both ends of a range means positive over it.
bool BoxStep::Rising(double speed, bool engineOn) const {
    const double power = engineOn ? model_.enginePower / (speed * speed) : 0.0;
    return 1.0 - (power + 2.0 * model_.airDrag * speed) * model_.inverseMass > 0.0;
}

} // namespace korlan
