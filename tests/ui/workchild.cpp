// A strategy window whose work is saved aside in the folder given first, on the circuit given
// second: it makes a few changes and runs until it is killed.
#include "checkbox.h"
#include "frmmain.h"
#include "mainwindowfixture.h"
#include "workrecovery.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    if (argc < 3) {
        return 2;
    }
    auto state = std::make_unique<korlan::ModGlobal>();
    korlan::FrmMain window(*state, argv[2], {}, korlan::FrmMain::Start::Headless);
    window.load();
    korlan::WorkRecovery recovery(QString::fromLocal8Bit(argv[1]),
                                  [&window] { return window.recoverableWork(); });
    QObject::connect(&window, &korlan::FrmMain::workChanged, &recovery,
                     &korlan::WorkRecovery::changed);
    window.setCar(fixture::LightCar());
    window.applyStrategy(korlan::Strategy::Metres(150, 1100, 1600), 0);
    // The box ticked after the lap ran: the next lap's kind, not the one shown.
    window.controls().chkFirstLap->setValue(1);
    return QApplication::exec();
}
