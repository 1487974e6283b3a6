#pragma once

#include "twips.h"
#include "zoom.h"

#include <QPixmap>
#include <QWidget>

namespace korlan::toolkit {

// Shows a stored picture: at its own size (the box takes the picture's size) or stretched to
// fill the box. Zoomed, the picture is smooth-scaled once to the box's new size.
class ImageBox : public QWidget, public Zoomable {
    Q_OBJECT
public:
    ImageBox(QWidget* parent, TwipRect place, bool stretch);

    void setPicture(const QPixmap& picture);
    [[nodiscard]] const QPixmap& picture() const { return picture_; }
    [[nodiscard]] bool stretches() const { return stretch_; }

    void setZoom(double zoom) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPicture();

    QPixmap picture_;
    QPixmap scaled_; // the picture at the box's size, when zoomed
    TwipRect place_;
    double zoom_ = 1.0;
    bool stretch_;
};

} // namespace korlan::toolkit
