#pragma once

#include <QProxyStyle>

namespace korlan::toolkit {

// The application's style drawn at a form's zoom: every size the style measures in pixels is
// scaled, and the small pictures without text (check marks, arrows, bevels, focus frames) are
// drawn as at a zoom of 1 through a scaled painter, so their lines thicken with the zoom.
class ZoomedStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ZoomedStyle(double zoom);

    [[nodiscard]] double zoom() const { return zoom_; }

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    double zoom_;
};

} // namespace korlan::toolkit
