/*
 * Builds the Strategy menu on a form window and connects each entry to a dialog opened over that
 * window. The handlers are moved into one shared, read-only copy that every action lambda and
 * every dialog-signal lambda captures, so they stay alive for as long as any of those connections
 * exists. The four search dialogs read the window's lap through presentLap and report back through
 * applyStrategy and setRace. The car and calibration dialogs report back through setCar. Each
 * dialog is opened with open(), which returns at once, so results reach the window only through
 * the signals connected here.
 */
#include "strategymenu.h"

#include "calibratedialog.h"
#include "cardialog.h"
#include "formwindow.h"
#include "optimisedialog.h"
#include "pulseplandialog.h"
#include "raceplandialog.h"
#include "tradeoffdialog.h"

#include <QMenu>

#include <memory>
#include <utility>

namespace korlan {

namespace {

// Opens a dialog over the window; it is destroyed once closed.
template <typename Dialog> Dialog* OpenOver(Dialog* dialog) {
    // Without this, each dialog, parented to the window, would stay alive until the window itself
    // is destroyed, and every use of the menu would add another.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once, so the menu handler finishes
    // before the user has chosen anything.
    dialog->open();
    return dialog;
}

// The object name, with the same "mnu" prefix as the menu's own name, lets the entry be found by
// name.
QAction* AddEntry(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

} // namespace

// Takes the settings by value and changes only menuBar, so every other field passes through as
// given.
toolkit::FormSettings WithMenuBar(toolkit::FormSettings settings) {
    settings.menuBar = true;
    return settings;
}

void AddStrategyMenu(toolkit::FormWindow& window, StrategyMenuHandlers handlers) {
    // Alt+S stays the access key of "&Simulate...": the menu takes T.
    QMenu* strategy = window.addMenu(QStringLiteral("S&trategy"));
    // When the window gives no menu, no entries are added and the handlers are dropped.
    if (strategy == nullptr) {
        return;
    }
    strategy->setObjectName(QStringLiteral("mnuStrategy"));
    // Every lambda below captures this pointer by value, so the handlers outlive this function for
    // as long as the last connection that uses them.
    const auto shared = std::make_shared<const StrategyMenuHandlers>(std::move(handlers));
    // A search dialog over the window's present lap, whose choice the window applies.
    const auto openSearch = [shared](SearchDialog* dialog) {
        QObject::connect(dialog, &SearchDialog::strategyChosen, dialog,
                         [shared](const Strategy& chosen, int firstLapBox) {
                             shared->applyStrategy(chosen, firstLapBox);
                         });
        QObject::connect(dialog, &SearchDialog::raceChosen, dialog,
                         [shared](const RaceSettings& race) {
                             if (shared->setRace) {
                                 shared->setRace(race);
                             }
                         });
        return OpenOver(dialog);
    };
    QObject::connect(
        AddEntry(strategy, QStringLiteral("&Optimise..."), QStringLiteral("mnuOptimise")),
        &QAction::triggered, strategy, [&window, shared, openSearch] {
            // The lap source itself is passed, so the dialog can read the lap again later,
            // together with the car of the lap as it is now.
            openSearch(new OptimiseDialog(shared->presentLap, shared->presentLap().car, &window));
        });
    QObject::connect(
        AddEntry(strategy, QStringLiteral("&Trade-off..."), QStringLiteral("mnuTradeOff")),
        &QAction::triggered, strategy, [&window, shared, openSearch] {
            auto* dialog =
                new TradeOffDialog(shared->presentLap, shared->presentLap().car, &window);
            // The signals are connected and the dialog is opened before compute(), so any strategy
            // or race the computation emits already reaches the window.
            openSearch(dialog);
            dialog->compute();
        });
    QObject::connect(
        AddEntry(strategy, QStringLiteral("&Race Plan..."), QStringLiteral("mnuRacePlan")),
        &QAction::triggered, strategy, [&window, shared, openSearch] {
            openSearch(new RacePlanDialog(shared->presentLap, shared->presentLap().car, &window));
        });
    QObject::connect(
        AddEntry(strategy, QStringLiteral("P&ulse Plan..."), QStringLiteral("mnuPulsePlan")),
        &QAction::triggered, strategy, [&window, shared, openSearch] {
            openSearch(new PulsePlanDialog(shared->presentLap, shared->presentLap().car, &window));
        });
    strategy->addSeparator();
    QObject::connect(AddEntry(strategy, QStringLiteral("&Car..."), QStringLiteral("mnuCar")),
                     &QAction::triggered, strategy, [&window, shared] {
                         // The car dialog starts from the car of the present lap.
                         auto* dialog = OpenOver(new CarDialog(shared->presentLap().car, &window));
                         // Only an accepted dialog changes the car. A cancelled one changes
                         // nothing, and neither does an empty optional from car().
                         QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, shared] {
                             if (const std::optional<Car> car = dialog->car()) {
                                 shared->setCar(*car);
                             }
                         });
                     });
    // C is the car's: the calibration takes L.
    QObject::connect(
        AddEntry(strategy, QStringLiteral("Ca&librate Car..."), QStringLiteral("mnuCalibrateCar")),
        &QAction::triggered, strategy, [&window, shared] {
            // Nothing can be chosen before this connection exists, because open() has only just
            // returned.
            auto* dialog = OpenOver(new CalibrateDialog(shared->presentLap, &window));
            QObject::connect(dialog, &CalibrateDialog::carChosen, dialog,
                             [shared](const Car& car) { shared->setCar(car); });
        });
}

} // namespace korlan
