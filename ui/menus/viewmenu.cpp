/*
 * Builds the View menu's zoom commands and keeps the chosen zoom between runs in QSettings. The
 * step actions form an exclusive group, and the ticked action is the zoom currently shown. Zoom In
 * and Zoom Out read that tick and move to the neighbouring step through NextZoomStep. Every
 * command ends in one shared choose function, which ticks the step, stores it and calls zoomTo.
 * StoredZoom accepts only values listed in ZoomSteps, so a setting that is not a step falls back
 * to 100.
 */
#include "viewmenu.h"

#include "formwindow.h"

#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <ranges>
#include <utility>

namespace korlan {

namespace {

const QString ZoomKey = QStringLiteral("view/zoom");

// This is a linear search over the steps in ZoomSteps.
bool IsStep(int percent) {
    return std::find(ZoomSteps.begin(), ZoomSteps.end(), percent) != ZoomSteps.end();
}

// The access keys stay unique within the menu: I, O and A for the commands.
QString StepCaption(int percent) {
    switch (percent) {
    case 100:
        return QStringLiteral("&100 %");
    case 125:
        return QStringLiteral("12&5 %");
    case 150:
        return QStringLiteral("15&0 %");
    // Any other step takes its first digit as the access key; for example, 200 gets "&200 %", so
    // its key is 2.
    default:
        return QStringLiteral("&%1 %").arg(percent);
    }
}

} // namespace

// Worked example: from 130 with direction +1, the first step above 130 is 150. From 200, no step
// is larger, so back() gives 200. With direction −1 from 130, the loop keeps 100 and then 125 and
// returns 125. From 100 it keeps front(), which is 100. A direction of 0 counts as smaller.
int NextZoomStep(int percent, int direction) {
    int next = direction > 0 ? ZoomSteps.back() : ZoomSteps.front();
    for (const int step : ZoomSteps) {
        if (direction > 0 && step > percent) {
            return step; // the first larger step
        }
        if (direction <= 0 && step < percent) {
            next = step; // the last smaller step so far
        }
    }
    return next;
}

int StoredZoom() {
    bool number = false;
    // The default is 100 when the key is absent. toInt() clears `number` when the stored value is
    // not a number.
    const int percent = QSettings().value(ZoomKey, 100).toInt(&number);
    return number && IsStep(percent) ? percent : 100;
}

void StoreZoom(int percent) {
    // The value is stored as given; StoredZoom rejects anything that is not a step when it reads
    // the value back.
    QSettings().setValue(ZoomKey, percent);
}

void AddViewMenu(toolkit::FormWindow& window, int current, std::function<void(int)> zoomTo) {
    QMenu* view = window.addMenu(QStringLiteral("&View"));
    if (view == nullptr) {
        return;
    }
    view->setObjectName(QStringLiteral("mnuView"));
    // The group is parented to the menu and deleted with it. Being exclusive, ticking one step
    // unticks the others.
    auto* steps = new QActionGroup(view);
    steps->setExclusive(true);

    // Shared by the actions' handlers; it lives as long as the menu.
    const auto choose = std::make_shared<std::function<void(int)>>();
    *choose = [steps, zoomTo = std::move(zoomTo)](int percent) {
        // Every percent passed here is a step: NextZoomStep returns only steps, and the other
        // callers pass 100 or a value from ZoomSteps. So exactly one action gets ticked.
        for (QAction* step : steps->actions()) {
            if (step->data().toInt() == percent) {
                step->setChecked(true);
            }
        }
        StoreZoom(percent);
        zoomTo(percent);
    };
    const auto shown = [steps] {
        const QAction* checked = steps->checkedAction();
        // When nothing is ticked, because `current` was not a step, Zoom In and Zoom Out count
        // from 100.
        return checked != nullptr ? checked->data().toInt() : 100;
    };

    QAction* zoomIn = view->addAction(QStringLiteral("Zoom &In"));
    zoomIn->setObjectName(QStringLiteral("mnuZoomIn"));
    // Ctrl+= as well: "+" needs Shift on many keyboards.
    zoomIn->setShortcuts(
        {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QObject::connect(zoomIn, &QAction::triggered, view,
                     [choose, shown] { (*choose)(NextZoomStep(shown(), +1)); });

    QAction* zoomOut = view->addAction(QStringLiteral("Zoom &Out"));
    zoomOut->setObjectName(QStringLiteral("mnuZoomOut"));
    zoomOut->setShortcut(QKeySequence(QKeySequence::ZoomOut));
    QObject::connect(zoomOut, &QAction::triggered, view,
                     [choose, shown] { (*choose)(NextZoomStep(shown(), -1)); });

    QAction* actual = view->addAction(QStringLiteral("&Actual Size"));
    actual->setObjectName(QStringLiteral("mnuActualSize"));
    actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QObject::connect(actual, &QAction::triggered, view, [choose] { (*choose)(100); });

    view->addSeparator();
    for (const int percent : ZoomSteps) {
        QAction* step = view->addAction(StepCaption(percent));
        step->setObjectName(QStringLiteral("mnuZoom%1").arg(percent));
        step->setCheckable(true);
        step->setData(percent);
        // A `current` that is not a step leaves every step unticked.
        step->setChecked(percent == current);
        steps->addAction(step);
        QObject::connect(step, &QAction::triggered, view,
                         [choose, percent] { (*choose)(percent); });
    }
}

} // namespace korlan
