#pragma once

#include <QFont>

namespace korlan::toolkit {

// A control placed in twips on a form: its window hands it the form's zoom whenever that
// changes, and the control lays itself out again at that scale.
class Zoomable {
public:
    virtual void setZoom(double zoom) = 0;

protected:
    Zoomable() = default;
    ~Zoomable() = default;
    Zoomable(const Zoomable&) = default;
    Zoomable& operator=(const Zoomable&) = default;
    Zoomable(Zoomable&&) = default;
    Zoomable& operator=(Zoomable&&) = default;
};

// `font` as drawn at `zoom`: the pixel size scaled and rounded down, so that text never grows
// faster than the layout around it and a caption wraps as it does at a zoom of 1.
QFont ZoomedFont(const QFont& font, double zoom);

} // namespace korlan::toolkit
