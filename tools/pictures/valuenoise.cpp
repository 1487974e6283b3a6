/*
 * Builds deterministic value noise from an integer hash: Cell hashes the seed and lattice
 * coordinates to a value in [0, 1], At blends the four surrounding cells, and Fractal sums octaves
 * of At.
 */
#include "valuenoise.h"

#include <cmath>

namespace korlan::pictures {

namespace {

// A well-mixing integer hash (after the "lowbias32" finaliser).
std::uint32_t Mix(std::uint32_t value) {
    value ^= value >> 16U;
    value *= 0x7feb352dU;
    value ^= value >> 15U;
    value *= 0x846ca68bU;
    value ^= value >> 16U;
    return value;
}

double Smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

double ValueNoise::Cell(std::int64_t x, std::int64_t y) const {
    const auto hash =
        Mix(static_cast<std::uint32_t>(x) ^ Mix(static_cast<std::uint32_t>(y) ^ Mix(seed_)));
    // Dividing by 2^32 - 1 maps the smallest hash to exactly 0 and the largest to exactly 1.
    return static_cast<double>(hash) / 4294967295.0;
}

double ValueNoise::At(double x, double y) const {
    const double cellX = std::floor(x);
    const double cellY = std::floor(y);
    const auto ix = static_cast<std::int64_t>(cellX);
    const auto iy = static_cast<std::int64_t>(cellY);
    // Easing the fraction gives zero slope at the cell edges, so neighbouring cells meet without
    // creases; a fraction of 0.25 becomes 0.15625.
    const double tx = Smooth(x - cellX);
    const double ty = Smooth(y - cellY);
    const double top = Lerp(Cell(ix, iy), Cell(ix + 1, iy), tx);
    const double bottom = Lerp(Cell(ix, iy + 1), Cell(ix + 1, iy + 1), tx);
    return Lerp(top, bottom, ty);
}

double ValueNoise::Fractal(double x, double y, int octaves) const {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Offset each octave so the lattice corners of the octaves do not line up.
        sum += weight * At(x + 17.3 * octave, y - 9.1 * octave);
        total += weight;
        x *= 2.0;
        y *= 2.0;
        weight *= 0.5;
    }
    // Three octaves weigh 1, 0.5 and 0.25, totalling 1.75; dividing by that keeps the sum within
    // [0, 1].
    return sum / total;
}

} // namespace korlan::pictures
