#pragma once

#include "twips.h"
#include "zoom.h"

#include <QPushButton>

namespace korlan::toolkit {

// A push button; an "&" in the caption marks its access key. Enter presses it while it has the
// focus, whichever button is the form's default.
class Button : public QPushButton, public Zoomable {
    Q_OBJECT
public:
    Button(QWidget* parent, TwipRect place, const QString& caption);

    void setZoom(double zoom) override;

private:
    TwipRect place_;
};

} // namespace korlan::toolkit
