#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace korlan::toolkit {

enum class Border { Sizable, FixedSingle };

// What a form keeps between loads; a form is built afresh from these each time it is loaded.
struct FormSettings {
    QString caption;
    Border border = Border::Sizable;
    bool minButton = true;
    bool maxButton = true;
    bool closeBox = true;
    // Top-left of the inner area from the screen's top-left, in twips; none = centred on screen.
    std::optional<QPointF> innerPosition;
    QSizeF innerSize; // twips
    // A menu bar above the inner area: it takes the inner area's place on the screen and the
    // window grows by its height; the inner area keeps its size and every control its place.
    bool menuBar = false;
    // The scale of the whole window: layout, fonts, pictures and drawing (1 = as defined).
    double zoom = 1.0;
};

} // namespace korlan::toolkit
