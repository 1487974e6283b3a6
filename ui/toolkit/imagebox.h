#pragma once

#include "twips.h"

#include <QPixmap>
#include <QWidget>

namespace korlan::toolkit {

// Shows a stored picture: at its own size (the box takes the picture's size) or stretched to
// fill the box.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    ImageBox(QWidget* parent, TwipRect place, bool stretch);

    void setPicture(const QPixmap& picture);
    [[nodiscard]] const QPixmap& picture() const { return picture_; }
    [[nodiscard]] bool stretches() const { return stretch_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    bool stretch_;
};

} // namespace korlan::toolkit
