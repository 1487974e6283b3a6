#include "circuitfile.h"
#include "classiclook.h"
#include "commandline.h"
#include "displaycheck.h"
#include "exportcommand.h"
#include "filenametext.h"
#include "frmmain.h"
#include "korlanversion.h"
#include "modglobal.h"
#include "quietexport.h"
#include "restorework.h"
#include "startupreport.h"
#include "temporaryfolder.h"
#include "viewmenu.h"
#include "workrecovery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <span>

namespace {

void SetApplicationNames() {
    // The user's settings (recent circuits, last folder) live under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Korlan"));
    QCoreApplication::setApplicationName(QStringLiteral("korlan"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(korlan::KorlanVersion));
}

// The arguments as text that keeps every byte of a file's name (see FileNameText).
QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (const char* arg : std::span<char*>(argv, static_cast<std::size_t>(argc))) {
        arguments << korlan::toolkit::FileNameText(arg);
    }
    return arguments;
}

// Prints what the command line asked for and gives the exit status, or nothing when the
// program goes on.
std::optional<int> Answered(const korlan::CommandLine& line) {
    if (!line.exitStatus) {
        return std::nullopt;
    }
    std::FILE* stream = *line.exitStatus == 0 ? stdout : stderr;
    const bool written =
        std::fputs(line.output.toLocal8Bit().constData(), stream) >= 0 && std::fflush(stream) == 0;
    return written ? *line.exitStatus : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<std::string> refused = korlan::KeepTemporaryFolderUsable()) {
        std::cerr << *refused << '\n';
        return 1;
    }
    // An export shows no window and needs no display: Qt's offscreen platform draws it.
    if (korlan::AsksForExport(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        korlan::DropRuntimeFolderNote();
    }
    SetApplicationNames();
    {
        // --help and --version answer before any window system is touched, without a display.
        // Qt's own options (-platform ...) are not known yet, so other errors wait.
        const QCoreApplication probe(argc, argv);
        const korlan::CommandLine line = korlan::ParseCommandLine(ArgumentsOf(argc, argv));
        if (line.exitStatus == 0) {
            return *Answered(line);
        }
    }
    // Qt would abort without a display; the headless tool is the way on.
    if (const auto missing =
            korlan::MissingDisplayMessage(korlan::CurrentDisplayEnvironment(argc, argv))) {
        std::cerr << *missing << '\n';
        return 1;
    }

    QApplication application(argc, argv);
    // Qt has taken its own options out of argc and argv.
    const korlan::CommandLine line = korlan::ParseCommandLine(ArgumentsOf(argc, argv));
    if (const std::optional<int> status = Answered(line)) {
        return *status;
    }
    // The program ends when the strategy window is unloaded, not when the introduction closes.
    QApplication::setQuitOnLastWindowClosed(false);
    korlan::toolkit::ApplyClassicLook();
    const std::filesystem::path programFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    if (line.exportRequest) {
        return korlan::RunExport(*line.exportRequest, korlan::DefaultCircuitPath(programFolder));
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));

    const std::filesystem::path startCircuit(
        korlan::toolkit::FileNameBytes(line.circuitFile).toStdString());
    korlan::FrmMain frmMain(korlan::modGlobal, korlan::DefaultCircuitPath(programFolder),
                            startCircuit);
    frmMain.setZoomPercent(korlan::StoredZoom());
    frmMain.show();
    if (const auto& problem = frmMain.startupError()) {
        korlan::ReportStartupFailure(*problem, std::cerr);
        return 1;
    }
    // The work is saved aside while the program runs; a clean end removes it, and the work an
    // abnormal end left is offered back.
    const QString recoveryFolder = korlan::RecoveryFolder();
    korlan::WorkRecovery recovery(recoveryFolder, [&frmMain] { return frmMain.recoverableWork(); });
    if (!recovery.savesAside()) {
        std::cerr << "korlan: cannot lock a recovery file in \""
                  << QFile::encodeName(recoveryFolder).constData()
                  << "\": unsaved work is not kept aside in this run\n";
    }
    QObject::connect(&frmMain, &korlan::FrmMain::workChanged, &recovery,
                     &korlan::WorkRecovery::changed);
    korlan::OfferAbandonedWork(
        frmMain.window(), recoveryFolder,
        [&frmMain](const korlan::RecoveredWork& work) { return frmMain.restoreRecovered(work); });
    QObject::connect(&frmMain, &korlan::toolkit::Form::unloaded, &application,
                     [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
