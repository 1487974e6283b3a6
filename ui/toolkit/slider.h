#pragma once

#include "twips.h"
#include "zoom.h"

#include <QScrollBar>

namespace korlan::toolkit {

// A horizontal slider holding a 16-bit whole number from 0 to its maximum. change() is raised
// synchronously each time the value changes: by the user when an arrow, trough or key step ends
// or when the thumb is released (never while it is dragged), or by code inside setValue().
// Setting the value it already has raises nothing.
class Slider : public QScrollBar, public Zoomable {
    Q_OBJECT
public:
    static constexpr int Limit = 32767;

    Slider(QWidget* parent, TwipRect place);

    // Each clamped to 0..32767; a maximum below the value lowers the value (and raises change).
    void setMax(int maximum);
    [[nodiscard]] int max() const { return maximum(); }
    void setSmallChange(int step);
    [[nodiscard]] int smallChange() const { return singleStep(); }
    void setLargeChange(int step);
    [[nodiscard]] int largeChange() const { return pageStep(); }

    void setZoom(double zoom) override;

signals:
    void change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TwipRect place_;
};

} // namespace korlan::toolkit
