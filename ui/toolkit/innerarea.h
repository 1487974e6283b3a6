#pragma once

#include "surface.h"

#include <QWidget>

namespace korlan::toolkit {

// A form's inner area where it does not start at the window's top-left (below a menu bar): it
// shows the drawing surface and carries the controls.
class InnerArea : public QWidget {
    Q_OBJECT
public:
    InnerArea(QWidget* parent, const Surface& surface);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Surface& surface_;
};

} // namespace korlan::toolkit
