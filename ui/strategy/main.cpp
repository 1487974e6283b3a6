#include "circuitfile.h"
#include "classiclook.h"
#include "frmmain.h"
#include "modglobal.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <filesystem>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The user's settings (the last folders of the file dialogs) live under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Korlan"));
    QCoreApplication::setApplicationName(QStringLiteral("korlan"));
    // The program ends when the strategy window is unloaded, not when the introduction closes.
    QApplication::setQuitOnLastWindowClosed(false);
    korlan::toolkit::ApplyClassicLook();

    const std::filesystem::path programFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    korlan::FrmMain frmMain(korlan::modGlobal, korlan::DefaultCircuitPath(programFolder));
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
