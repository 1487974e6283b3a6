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
};

} // namespace korlan::toolkit
