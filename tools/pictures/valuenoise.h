#pragma once

#include <cstdint>

namespace korlan::pictures {

// Smooth pseudo-random texture in [0, 1], the same for the same seed on every machine, so the
// pictures come out identical on every build.
class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed) : seed_(seed) {}

    // One octave: lattice values one unit apart, blended smoothly in between.
    [[nodiscard]] double At(double x, double y) const;
    // Octaves of halving size and weight added up, rescaled to [0, 1].
    [[nodiscard]] double Fractal(double x, double y, int octaves) const;
    // An independent value for each lattice cell, for speckles that must not blend.
    [[nodiscard]] double Cell(std::int64_t x, std::int64_t y) const;

private:
    std::uint32_t seed_;
};

} // namespace korlan::pictures
