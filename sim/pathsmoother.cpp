#include "pathsmoother.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace korlan {

namespace {

// How fast the car's acceleration may drift: the spectral density of its jerk, m²/s⁵.
constexpr double JerkDensity = 0.005;
// The least scatter taken for the positions, metres: exact positions still round.
constexpr double LeastScatter = 0.01;

using Vector = std::array<double, 3>;
using Matrix = std::array<std::array<double, 3>, 3>;

Matrix Multiplied(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            for (std::size_t k = 0; k < 3; ++k) {
                c.at(i).at(j) += a.at(i).at(k) * b.at(k).at(j);
            }
        }
    }
    return c;
}

Matrix Transposed(const Matrix& a) {
    Matrix t{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            t.at(i).at(j) = a.at(j).at(i);
        }
    }
    return t;
}

Vector Applied(const Matrix& a, const Vector& x) {
    Vector y{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
            y.at(i) += a.at(i).at(k) * x.at(k);
        }
    }
    return y;
}

// The inverse of a symmetric positive definite 3 x 3 matrix (by its adjugate).
Matrix Inverse(const Matrix& m) {
    Matrix adjugate{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t r0 = (j + 1) % 3;
            const std::size_t r1 = (j + 2) % 3;
            const std::size_t c0 = (i + 1) % 3;
            const std::size_t c1 = (i + 2) % 3;
            adjugate.at(i).at(j) =
                m.at(r0).at(c0) * m.at(r1).at(c1) - m.at(r0).at(c1) * m.at(r1).at(c0);
        }
    }
    const double determinant =
        m[0][0] * adjugate[0][0] + m[0][1] * adjugate[1][0] + m[0][2] * adjugate[2][0];
    for (auto& row : adjugate) {
        for (double& cell : row) {
            cell /= determinant;
        }
    }
    return adjugate;
}

Matrix Transition(double dt) {
    return {{{1.0, dt, dt * dt / 2.0}, {0.0, 1.0, dt}, {0.0, 0.0, 1.0}}};
}

// What the drifting acceleration adds to the uncertainty over `dt`.
Matrix Drift(double dt) {
    const double q = JerkDensity;
    const double d2 = dt * dt;
    const double d3 = d2 * dt;
    return {{{q * d3 * d2 / 20.0, q * d2 * d2 / 8.0, q * d3 / 6.0},
             {q * d2 * d2 / 8.0, q * d3 / 3.0, q * d2 / 2.0},
             {q * d3 / 6.0, q * d2 / 2.0, q * dt}}};
}

// The positions' scatter from their second differences, robustly (the median), metres.
double ScatterOf(const std::vector<double>& times, const std::vector<double>& positions) {
    std::vector<double> sizes;
    for (std::size_t i = 1; i + 1 < positions.size(); ++i) {
        const double before = times[i] - times[i - 1];
        const double after = times[i + 1] - times[i];
        if (!(before > 0.0) || !(after > 0.0)) {
            continue;
        }
        // The position in the middle against the straight line through its neighbours.
        const double line =
            positions[i - 1] + (positions[i + 1] - positions[i - 1]) * before / (before + after);
        sizes.push_back(std::abs(positions[i] - line));
    }
    if (sizes.empty()) {
        return LeastScatter;
    }
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    // For evenly spaced samples the middle one's deviation has 1.5 times the variance of one;
    // the median of |N(0, s)| is 0.6745 s.
    return std::max(LeastScatter, *middle / 0.6745 / std::sqrt(1.5));
}

} // namespace

SmoothedPath SmoothPath(const std::vector<double>& times, const std::vector<double>& positions) {
    const std::size_t n = positions.size();
    SmoothedPath path{positions, std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    if (n < 2) {
        return path;
    }
    const double scatter = ScatterOf(times, positions);
    const double noise = scatter * scatter;
    // Forward: the filtered state and its uncertainty after each sample, and the prediction
    // before it.
    std::vector<Vector> filtered(n);
    std::vector<Matrix> filteredSpread(n);
    std::vector<Vector> predicted(n);
    std::vector<Matrix> predictedSpread(n);
    const double span = std::max(times.back() - times.front(), 1.0);
    Vector x{positions.front(), (positions.back() - positions.front()) / span, 0.0};
    Matrix p{{{noise, 0.0, 0.0}, {0.0, 100.0, 0.0}, {0.0, 0.0, 10.0}}};
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const double dt = std::max(0.0, times[i] - times[i - 1]);
            const Matrix f = Transition(dt);
            x = Applied(f, x);
            p = Multiplied(Multiplied(f, p), Transposed(f));
            const Matrix q = Drift(dt);
            for (std::size_t r = 0; r < 3; ++r) {
                for (std::size_t c = 0; c < 3; ++c) {
                    p.at(r).at(c) += q.at(r).at(c);
                }
            }
        }
        predicted[i] = x;
        predictedSpread[i] = p;
        // The position is measured: gain K = P Hᵀ / (H P Hᵀ + R).
        const double innovation = positions[i] - x[0];
        const double total = p[0][0] + noise;
        const Vector gain{p[0][0] / total, p[1][0] / total, p[2][0] / total};
        for (std::size_t r = 0; r < 3; ++r) {
            x.at(r) += gain.at(r) * innovation;
        }
        Matrix updated = p;
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) {
                updated.at(r).at(c) -= gain.at(r) * p[0].at(c);
            }
        }
        p = updated;
        filtered[i] = x;
        filteredSpread[i] = p;
    }
    // Backward: each state corrected by what the samples after it tell.
    Vector smooth = filtered.back();
    Matrix smoothSpread = filteredSpread.back();
    std::vector<Vector> states(n);
    states.back() = smooth;
    for (std::size_t i = n - 1; i-- > 0;) {
        const Matrix f = Transition(std::max(0.0, times[i + 1] - times[i]));
        const Matrix c = Multiplied(Multiplied(filteredSpread[i], Transposed(f)),
                                    Inverse(predictedSpread[i + 1]));
        Vector difference{};
        for (std::size_t r = 0; r < 3; ++r) {
            difference.at(r) = smooth.at(r) - predicted[i + 1].at(r);
        }
        const Vector correction = Applied(c, difference);
        for (std::size_t r = 0; r < 3; ++r) {
            smooth.at(r) = filtered[i].at(r) + correction.at(r);
        }
        Matrix spreadDifference = smoothSpread;
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t k = 0; k < 3; ++k) {
                spreadDifference.at(r).at(k) -= predictedSpread[i + 1].at(r).at(k);
            }
        }
        const Matrix added = Multiplied(Multiplied(c, spreadDifference), Transposed(c));
        smoothSpread = filteredSpread[i];
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t k = 0; k < 3; ++k) {
                smoothSpread.at(r).at(k) += added.at(r).at(k);
            }
        }
        states[i] = smooth;
    }
    for (std::size_t i = 0; i < n; ++i) {
        path.position[i] = states[i][0];
        path.speed[i] = states[i][1];
        path.acceleration[i] = states[i][2];
    }
    return path;
}

} // namespace korlan
