/*
 * Builds and maintains the top-level window of a form. Its flags, palette, font and geometry come
 * from the FormSettings, and a zoom other than 1 gives the window and its controls a ZoomedStyle.
 * setZoom works everything out again from the twip size: style, fonts, the surface, each Zoomable
 * control, the inner area and the window size, then keeps the window on screen. With a menu bar,
 * an InnerArea child carries the drawing below the bar and fitMenuBar sizes both; without one, the
 * window paints the surface image itself.
 */
#include "formwindow.h"

#include "classiclook.h"
#include "form.h"
#include "innerarea.h"
#include "twips.h"
#include "zoomedstyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace korlan::toolkit {

namespace {

Qt::WindowFlags FlagsFor(const FormSettings& settings) {
    // CustomizeWindowHint turns off the default decorations, so only the title, the system menu
    // and the buttons asked for below appear.
    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (settings.minButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (settings.maxButton) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (settings.closeBox) {
        flags |= Qt::WindowCloseButtonHint;
    }
    return flags;
}

QSize InnerPixels(const FormSettings& settings) {
    // Each side is scaled by the zoom and rounded to whole pixels.
    return {ToWholePixels(settings.innerSize.width(), settings.zoom),
            ToWholePixels(settings.innerSize.height(), settings.zoom)};
}

QRect ScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the result is an empty rectangle, which keepOnScreen treats as
    // nothing to do.
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// A window placed on the screen keeps its place in screen pixels whatever the zoom.
QPoint InnerTopLeft(const FormSettings& settings, QSize inner) {
    if (settings.innerPosition) {
        return {ToWholePixels(settings.innerPosition->x()),
                ToWholePixels(settings.innerPosition->y())};
    }
    // Centring uses only the inner size; the frame and any menu bar are not counted.
    return ScreenArea().center() - QPoint(inner.width() / 2, inner.height() / 2);
}

qreal PixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The surface uses the primary screen's pixel ratio, or 1 when there is no screen.
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

} // namespace

FormWindow::FormWindow(Form& form, const FormSettings& settings)
    : QWidget(nullptr, FlagsFor(settings)), form_(form), innerTwips_(settings.innerSize),
      fixedSize_(settings.border == Border::FixedSingle), zoom_(settings.zoom),
      surface_(InnerPixels(settings), PixelRatio(), FaceColour(), ButtonTextColour()) {
    setWindowTitle(settings.caption);
    setPalette(ClassicPalette());
    setFont(ZoomedFont(DefaultFont(), zoom_));
    setAutoFillBackground(true);
    surface_.setZoom(zoom_, InnerPixels(settings));
    // At a zoom of 1 the application's style is kept; otherwise a ZoomedStyle is made, with the
    // window as its QObject parent.
    if (zoom_ != 1.0) {
        zoomedStyle_ = new ZoomedStyle(zoom_);
        zoomedStyle_->setParent(this);
        setStyle(zoomedStyle_);
    }
    const QSize inner = InnerPixels(settings);
    // The window's geometry is its client area, so this places the top-left of the inner area, not
    // of the frame.
    setGeometry(QRect(InnerTopLeft(settings, inner), inner));
    if (fixedSize_) {
        // A FixedSingle border locks the size; fitMenuBar later widens the lock to take in the
        // bar.
        setFixedSize(inner);
    }
    // Every change to the drawing schedules a repaint of the inner area.
    surface_.setChangeHandler([this] { innerArea()->update(); });
    if (settings.menuBar) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setNativeMenuBar(false); // a global menu elsewhere would change the layout
        styleForZoom(menuBar_);
        // With a menu bar, the drawing moves into an InnerArea child, which fitMenuBar then places
        // below the bar.
        inner_ = new InnerArea(this, surface_);
        inner_->setGeometry(QRect(QPoint(0, 0), inner));
    }
    if (zoom_ != 1.0) {
        // At a zoom of 1 the window keeps its given place; otherwise it is pulled back onto the
        // screen.
        keepOnScreen();
    }
}

QSize FormWindow::innerPixels() const {
    // Worked out from the twip size every time, so repeated zooms never add up rounding errors.
    return {ToWholePixels(innerTwips_.width(), zoom_), ToWholePixels(innerTwips_.height(), zoom_)};
}

QMenu* FormWindow::addMenu(const QString& title) {
    if (menuBar_ == nullptr) {
        // A form without a menu bar gets no menu, and the caller receives null.
        return nullptr;
    }
    QMenu* menu = menuBar_->addMenu(title);
    if (zoom_ != 1.0) {
        zoomMenu(menu);
    }
    // A new menu can wrap the bar onto another row, so the bar and the window are fitted again.
    fitMenuBar();
    return menu;
}

// The menus dropping from the menu bar are windows of their own: they take the zoom here.
void FormWindow::zoomMenu(QMenu* menu) const {
    menu->setStyle(zoomedStyle_);
    menu->setFont(zoom_ != 1.0 ? ZoomedFont(DefaultFont(), zoom_) : QFont());
}

void FormWindow::fitMenuBar() {
    if (menuBar_ == nullptr || inner_ == nullptr) {
        return;
    }
    const QSize inner = inner_->size();
    // Takes the larger of the wrapped height at this width and the bar's preferred height, so a
    // bar whose items wrap shows all its rows.
    const int barHeight =
        std::max(menuBar_->heightForWidth(inner.width()), menuBar_->sizeHint().height());
    menuBar_->setGeometry(0, 0, inner.width(), barHeight);
    // The inner area sits just below the bar and keeps its own size, so every control keeps its
    // place inside it.
    inner_->move(0, barHeight);
    const QSize whole(inner.width(), barHeight + inner.height());
    if (fixedSize_) {
        setFixedSize(whole);
    } else {
        resize(whole);
    }
}

void FormWindow::setZoom(double zoom) {
    // A zoom that is unchanged, zero or negative is ignored.
    if (zoom == zoom_ || zoom <= 0.0) {
        return;
    }
    zoom_ = zoom;
    QStyle* previous = zoomedStyle_;
    // Cleared first, so that at a zoom of 1 the window and its widgets are given a null style and
    // go back to the application's.
    zoomedStyle_ = nullptr;
    if (zoom_ != 1.0) {
        zoomedStyle_ = new ZoomedStyle(zoom_);
        zoomedStyle_->setParent(this);
    }
    setStyle(zoomedStyle_);
    for (QWidget* widget : findChildren<QWidget*>()) {
        styleForZoom(widget);
    }
    if (menuBar_ != nullptr) {
        for (QMenu* menu : menuBar_->findChildren<QMenu*>()) {
            zoomMenu(menu);
        }
    }
    if (previous != nullptr) {
        previous->deleteLater(); // no widget uses it any more
    }
    // The window font is replaced after the styles, scaled from the default font.
    setFont(ZoomedFont(DefaultFont(), zoom_));

    const QSize inner = innerPixels();
    // The surface gets the new zoom, with its size worked out again from the twips.
    surface_.setZoom(zoom_, inner);
    // Each registered control places itself again from its own twip rectangle.
    for (Zoomable* control : zoomables_) {
        control->setZoom(zoom_);
    }
    if (inner_ != nullptr) {
        inner_->resize(inner);
    }
    if (menuBar_ != nullptr) {
        fitMenuBar();
    } else if (fixedSize_) {
        setFixedSize(inner);
    } else {
        resize(inner);
    }
    keepOnScreen();
}

// A control takes the window's zoomed style (the application's at a zoom of 1); windows opened
// over this one (dialogs, menus) keep the application's.
void FormWindow::styleForZoom(QWidget* widget) const {
    // Top-level widgets opened over this window are left out.
    if (widget->isWindow()) {
        return;
    }
    // At a zoom of 1, a widget already on the application's style is left alone, while one still
    // carrying a zoomed style gets a null style and goes back to the application's.
    if (zoomedStyle_ != nullptr || widget->style() != QApplication::style()) {
        widget->setStyle(zoomedStyle_);
    }
}

void FormWindow::keepOnScreen() {
    // A zoomed window that would reach past the screen's edge moves back onto it.
    const QRect area = ScreenArea();
    if (area.isEmpty()) {
        return;
    }
    QRect place = geometry();
    // Right and bottom are pulled in before left and top, so a window larger than the screen ends
    // with its top-left corner visible. Example: with the area running from 0 to 1919 and a window
    // at x 1700 with width 400, the right edge 2099 becomes 1919, which puts the left edge at
    // 1520.
    place.moveRight(std::min(place.right(), area.right()));
    place.moveBottom(std::min(place.bottom(), area.bottom()));
    place.moveLeft(std::max(place.left(), area.left()));
    place.moveTop(std::max(place.top(), area.top()));
    const QPoint shift = place.topLeft() - geometry().topLeft();
    if (!shift.isNull()) {
        move(pos() + shift); // move() places the frame, geometry() is the inner area
    }
}

void FormWindow::stackControls() {
    // Raised from last to first, so the first control created ends up in front, as createControls'
    // order requires.
    std::for_each(controls_.rbegin(), controls_.rend(), [](QWidget* control) { control->raise(); });
}

// A member although it needs no state: the order belongs to this window's controls.
void FormWindow::setFocusOrder( // NOLINT(readability-convert-member-functions-to-static)
    std::initializer_list<QWidget*> order) {
    // Each control is chained after the one before it in tab order, and the first in the list gets
    // the focus.
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
    if (order.size() > 0) {
        (*order.begin())->setFocus();
    }
}

void FormWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // With a menu bar the InnerArea child paints the drawing; otherwise the surface image is drawn
    // at the window's top-left.
    if (inner_ == nullptr) {
        painter.drawImage(QPoint(0, 0), surface_.image());
    }
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    // Keys reach the window when the control with the focus has no use for them.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is ignored, so Enter on the keypad counts as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // A missing or disabled default button leaves Enter to QWidget's own handling.
    if (enter && plain && defaultButton_ != nullptr && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && plain && cancelButton_ != nullptr &&
        cancelButton_->isEnabled()) {
        cancelButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // When queryUnload refuses, the close is ignored and the window stays open.
    if (!form_.queryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing unloads the form, so the window is destroyed along with its controls rather than
    // just hidden.
    form_.unload();
}

} // namespace korlan::toolkit
