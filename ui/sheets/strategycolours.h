#pragma once

#include <QColor>

#include <cstddef>

namespace korlan {

// The colours of the three strategy markers on the chart and of their legends: 0 = the first
// deactivation, 1 = the second activation, 2 = the second deactivation.
inline QColor MarkerColour(std::size_t boundary) {
    switch (boundary) {
    case 0:
        return {0, 128, 0};
    case 1:
        return {192, 0, 192};
    default:
        return {0, 0, 192};
    }
}

} // namespace korlan
