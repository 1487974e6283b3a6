#include "strategymenu.h"

#include "formwindow.h"
#include "optimisedialog.h"

#include <QMenu>

namespace korlan {

toolkit::FormSettings WithMenuBar(toolkit::FormSettings settings) {
    settings.menuBar = true;
    return settings;
}

void AddStrategyMenu(toolkit::FormWindow& window, ModGlobal& state, const MainControls& controls) {
    // Alt+S stays the access key of "&Simulate...": the menu takes T.
    QMenu* strategy = window.addMenu(QStringLiteral("S&trategy"));
    if (strategy == nullptr) {
        return;
    }
    strategy->setObjectName(QStringLiteral("mnuStrategy"));
    QAction* optimise = strategy->addAction(QStringLiteral("&Optimise..."));
    optimise->setObjectName(QStringLiteral("mnuOptimise"));
    QObject::connect(optimise, &QAction::triggered, strategy, [&window, &state, &controls] {
        auto* dialog = new OptimiseDialog(state, controls, &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

} // namespace korlan
