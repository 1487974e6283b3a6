/*
 * Builds the window's Strategy menu, whose four actions each create a fresh dialog parented to the
 * window. Each dialog is opened window-modal and deleted when it closes. The lambdas capture the
 * window by reference and FrmMain by pointer. Their connections use the menu as context, so they
 * stop once the menu is destroyed. The car dialog's acceptance hands its car, when it gives one,
 * to the strategy window.
 */
#include "strategymenu.h"

#include "cardialog.h"
#include "formwindow.h"
#include "frmmain.h"
#include "optimisedialog.h"
#include "raceplandialog.h"
#include "tradeoffdialog.h"

#include <QMenu>

namespace korlan {

namespace {

// Opens a dialog over the window; it is destroyed once closed.
template <typename Dialog> Dialog* OpenOver(Dialog* dialog) {
    // Without deletion on close, every trigger would leave its dialog alive under the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QAction* AddEntry(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

toolkit::FormSettings WithMenuBar(toolkit::FormSettings settings) {
    // The settings are taken by value, and the copy is returned with the menu bar switched on.
    settings.menuBar = true;
    return settings;
}

void AddStrategyMenu(toolkit::FormWindow& window, FrmMain& frmMain) {
    // Alt+S stays the access key of "&Simulate...": the menu takes T.
    QMenu* strategy = window.addMenu(QStringLiteral("S&trategy"));
    // When the window yields no menu, no entries are added.
    if (strategy == nullptr) {
        return;
    }
    strategy->setObjectName(QStringLiteral("mnuStrategy"));
    // A plain pointer is captured by value, so each lambda refers to the window's one FrmMain.
    FrmMain* main = &frmMain;
    QObject::connect(
        AddEntry(strategy, QStringLiteral("&Optimise..."), QStringLiteral("mnuOptimise")),
        &QAction::triggered, strategy, [&window, main] {
            OpenOver(new OptimiseDialog(main->state(), main->controls(), &window, {}, main->car()));
        });
    QObject::connect(
        AddEntry(strategy, QStringLiteral("&Trade-off..."), QStringLiteral("mnuTradeOff")),
        &QAction::triggered, strategy, [&window, main] {
            // The trade-off fronts start computing as soon as the dialog opens.
            OpenOver(new TradeOffDialog(main->state(), main->controls(), main->car(), &window))
                ->compute();
        });
    QObject::connect(
        AddEntry(strategy, QStringLiteral("&Race Plan..."), QStringLiteral("mnuRacePlan")),
        &QAction::triggered, strategy, [&window, main] {
            OpenOver(new RacePlanDialog(main->state(), main->controls(), main->car(), &window));
        });
    strategy->addSeparator();
    QObject::connect(AddEntry(strategy, QStringLiteral("&Car..."), QStringLiteral("mnuCar")),
                     &QAction::triggered, strategy, [&window, main] {
                         auto* dialog = OpenOver(new CarDialog(main->car(), &window));
                         // Using main as the context means the handler cannot run after the
                         // strategy window is gone. An empty car from the dialog leaves the
                         // current car in place.
                         QObject::connect(dialog, &QDialog::accepted, main, [dialog, main] {
                             if (const std::optional<Car> car = dialog->car()) {
                                 main->setCar(*car);
                             }
                         });
                     });
}

} // namespace korlan
