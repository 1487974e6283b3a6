#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <vector>

namespace korlan {

// A fixed-size table of doubles addressed from 1, zero-filled at creation.
template <std::size_t Size> class Table {
public:
    static constexpr int size() { return static_cast<int>(Size); }

    double& operator()(int index) {
        assert(index >= 1 && index <= size());
        return values_[static_cast<std::size_t>(index - 1)];
    }
    double operator()(int index) const {
        assert(index >= 1 && index <= size());
        return values_[static_cast<std::size_t>(index - 1)];
    }

    [[nodiscard]] const std::array<double, Size>& values() const { return values_; }

private:
    std::array<double, Size> values_{};
};

// A table of doubles addressed from 1 that starts with `Initial` zero entries and grows,
// zero-filled, when asked, never beyond `Limit`. Entries keep their values when it grows.
template <std::size_t Initial, std::size_t Limit> class GrowingTable {
    static_assert(Initial >= 1 && Initial <= Limit);

public:
    static constexpr int limit() { return static_cast<int>(Limit); }
    [[nodiscard]] int size() const { return static_cast<int>(values_.size()); }

    double& operator()(int index) {
        assert(index >= 1 && index <= size());
        return values_[static_cast<std::size_t>(index - 1)];
    }
    double operator()(int index) const {
        assert(index >= 1 && index <= size());
        return values_[static_cast<std::size_t>(index - 1)];
    }

    // Makes room for entries up to `index` (at most the limit), doubling so that a run that
    // fills the table step by step copies it only a few times.
    void growTo(int index) {
        if (index <= size()) {
            return;
        }
        const std::size_t wanted =
            std::min(Limit, std::max(static_cast<std::size_t>(index), 2 * values_.size()));
        values_.resize(wanted, 0.0);
    }

    [[nodiscard]] const std::vector<double>& values() const { return values_; }

private:
    std::vector<double> values_ = std::vector<double>(Initial, 0.0);
};

// Points by coordinates, both from 1: Circuit(point, coordinate).
template <std::size_t Points, std::size_t Coordinates> class Table2 {
public:
    double& operator()(int point, int coordinate) { return values_[offset(point, coordinate)]; }
    double operator()(int point, int coordinate) const {
        return values_[offset(point, coordinate)];
    }

private:
    static std::size_t offset(int point, int coordinate) {
        assert(point >= 1 && point <= static_cast<int>(Points));
        assert(coordinate >= 1 && coordinate <= static_cast<int>(Coordinates));
        return static_cast<std::size_t>(point - 1) * Coordinates +
               static_cast<std::size_t>(coordinate - 1);
    }
    std::array<double, Points * Coordinates> values_{};
};

// A number that starts out empty and reads as 0 until it is first assigned.
template <typename T> class Scalar {
public:
    Scalar() = default;
    Scalar& operator=(T value) {
        value_ = value;
        assigned_ = true;
        return *this;
    }
    operator T() const { return assigned_ ? value_ : T{}; } // NOLINT(google-explicit-constructor)
    [[nodiscard]] bool isEmpty() const { return !assigned_; }

private:
    T value_{};
    bool assigned_ = false;
};

} // namespace korlan
