#include "circuitfile.h"
#include "classiclook.h"
#include "displaycheck.h"
#include "frmmain.h"
#include "modglobal.h"
#include "viewmenu.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (const auto missing =
            korlan::MissingDisplayMessage(korlan::CurrentDisplayEnvironment(argc, argv))) {
        std::cerr << *missing << '\n';
        return 1;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Korlan"));
    QCoreApplication::setApplicationName(QStringLiteral("korlan"));
    QApplication application(argc, argv);
    // The program ends when the strategy window is unloaded, not when the introduction closes.
    QApplication::setQuitOnLastWindowClosed(false);
    korlan::toolkit::ApplyClassicLook();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));

    const std::filesystem::path programFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    korlan::FrmMain frmMain(korlan::modGlobal, korlan::DefaultCircuitPath(programFolder));
    frmMain.setZoomPercent(korlan::StoredZoom());
    frmMain.show();
    if (const auto& problem = frmMain.startupError()) {
        QMessageBox::critical(nullptr, QStringLiteral("KORLAN"),
                              QString::fromStdString(problem->message));
        return 1;
    }
    QObject::connect(&frmMain, &korlan::toolkit::Form::unloaded, &application,
                     [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
