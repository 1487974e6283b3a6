#include "zoomedstyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>
#include <variant>

namespace korlan::toolkit {

namespace {

// A fresh copy of the application's style for the proxy to own.
QStyle* ApplicationStyleCopy() {
    QStyle* copy = QStyleFactory::create(QApplication::style()->name());
    return copy != nullptr ? copy : QStyleFactory::create(QStringLiteral("Fusion"));
}

bool DrawnScaled(QStyle::PrimitiveElement element) {
    switch (element) {
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorArrowUp:
    case QStyle::PE_IndicatorArrowDown:
    case QStyle::PE_IndicatorArrowLeft:
    case QStyle::PE_IndicatorArrowRight:
    case QStyle::PE_PanelButtonCommand:
    case QStyle::PE_PanelButtonBevel:
    case QStyle::PE_FrameButtonBevel:
    case QStyle::PE_FrameDefaultButton:
    case QStyle::PE_FrameFocusRect:
        return true;
    default:
        return false;
    }
}

// A copy of the option with the fields its kind carries, kept as its own type: the option
// classes have no virtual destructor, so they must not be deleted through the base.
using OptionCopy = std::variant<QStyleOption, QStyleOptionButton, QStyleOptionFocusRect>;

OptionCopy CopyOf(const QStyleOption& option) {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option)) {
        return *button;
    }
    if (const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(&option)) {
        return *focus;
    }
    return option;
}

QStyleOption& BaseOf(OptionCopy& copy) {
    return std::visit([](auto& held) -> QStyleOption& { return held; }, copy);
}

} // namespace

ZoomedStyle::ZoomedStyle(double zoom) : QProxyStyle(ApplicationStyleCopy()), zoom_(zoom) {}

int ZoomedStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
    const int pixels = QProxyStyle::pixelMetric(metric, option, widget);
    return static_cast<int>(std::lround(pixels * zoom_));
}

void ZoomedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    if (option == nullptr || painter == nullptr || !DrawnScaled(element)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The same option at a zoom of 1, drawn through a painter that scales it back up.
    OptionCopy copy = CopyOf(*option);
    QStyleOption& unscaled = BaseOf(copy);
    const QRectF area(option->rect);
    unscaled.rect = QRect(0, 0, static_cast<int>(std::lround(area.width() / zoom_)),
                          static_cast<int>(std::lround(area.height() / zoom_)));
    painter->save();
    painter->translate(area.topLeft());
    painter->scale(zoom_, zoom_);
    QProxyStyle::drawPrimitive(element, &unscaled, painter, widget);
    painter->restore();
}

} // namespace korlan::toolkit
