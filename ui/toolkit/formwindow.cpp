#include "formwindow.h"

#include "classiclook.h"
#include "form.h"
#include "innerarea.h"
#include "twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace korlan::toolkit {

namespace {

Qt::WindowFlags FlagsFor(const FormSettings& settings) {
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
    return {ToWholePixels(settings.innerSize.width()), ToWholePixels(settings.innerSize.height())};
}

QPoint InnerTopLeft(const FormSettings& settings, QSize inner) {
    if (settings.innerPosition) {
        return {ToWholePixels(settings.innerPosition->x()),
                ToWholePixels(settings.innerPosition->y())};
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    return area.center() - QPoint(inner.width() / 2, inner.height() / 2);
}

qreal PixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

} // namespace

FormWindow::FormWindow(Form& form, const FormSettings& settings)
    : QWidget(nullptr, FlagsFor(settings)), form_(form),
      surface_(InnerPixels(settings), PixelRatio(), FaceColour(), ButtonTextColour()) {
    setWindowTitle(settings.caption);
    setPalette(ClassicPalette());
    setFont(DefaultFont());
    setAutoFillBackground(true);
    const QSize inner = InnerPixels(settings);
    setGeometry(QRect(InnerTopLeft(settings, inner), inner));
    if (settings.border == Border::FixedSingle) {
        setFixedSize(inner);
    }
    surface_.setChangeHandler([this] { innerArea()->update(); });
    if (settings.menuBar) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setNativeMenuBar(false); // a global menu elsewhere would change the layout
        inner_ = new InnerArea(this, surface_);
        inner_->setGeometry(QRect(QPoint(0, 0), inner));
    }
}

QMenu* FormWindow::addMenu(const QString& title) {
    if (menuBar_ == nullptr) {
        return nullptr;
    }
    QMenu* menu = menuBar_->addMenu(title);
    const QSize inner = inner_->size();
    const int barHeight =
        std::max(menuBar_->heightForWidth(inner.width()), menuBar_->sizeHint().height());
    menuBar_->setGeometry(0, 0, inner.width(), barHeight);
    inner_->move(0, barHeight);
    const QSize whole(inner.width(), barHeight + inner.height());
    if (minimumSize() == maximumSize()) {
        setFixedSize(whole);
    } else {
        resize(whole);
    }
    return menu;
}

void FormWindow::stackControls() {
    std::for_each(controls_.rbegin(), controls_.rend(), [](QWidget* control) { control->raise(); });
}

// A member although it needs no state: the order belongs to this window's controls.
void FormWindow::setFocusOrder( // NOLINT(readability-convert-member-functions-to-static)
    std::initializer_list<QWidget*> order) {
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
    if (inner_ == nullptr) {
        painter.drawImage(QPoint(0, 0), surface_.image());
    }
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    // Keys reach the window when the control with the focus has no use for them.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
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
    event->accept();
    form_.unload();
}

} // namespace korlan::toolkit
