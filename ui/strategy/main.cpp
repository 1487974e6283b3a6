#include "circuitfile.h"
#include "classiclook.h"
#include "exportcommand.h"
#include "frmmain.h"
#include "modglobal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    // An export shows no window and needs no display.
    if (korlan::AsksForExport(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korlan"));
    QCoreApplication::setApplicationName(QStringLiteral("korlan"));
    korlan::toolkit::ApplyClassicLook();

    QCommandLineParser parser;
    parser.addHelpOption();
    korlan::AddExportOptions(parser);
    parser.addPositionalArgument(QStringLiteral("CIRCUIT"),
                                 QStringLiteral("The circuit file of an export (optional)."),
                                 QStringLiteral("[CIRCUIT]"));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "korlan: %s\n", parser.errorText().toLocal8Bit().constData());
        return korlan::ExportRefused;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    const std::filesystem::path programFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const std::filesystem::path defaultCircuit = korlan::DefaultCircuitPath(programFolder);
    if (const auto request = korlan::ExportRequestOf(parser, parser.positionalArguments())) {
        return korlan::RunExport(*request, defaultCircuit);
    }

    // The program ends when the strategy window is unloaded, not when the introduction closes.
    QApplication::setQuitOnLastWindowClosed(false);
    korlan::FrmMain frmMain(korlan::modGlobal, defaultCircuit);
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
