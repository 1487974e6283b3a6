/*
 * Builds the File menu and the file dialogs behind it, and sends each choice to the window's
 * handlers. The handlers are moved into one shared object that every connected lambda holds, so
 * they live as long as those connections. Each dialog is created on the heap, opened without
 * blocking and deleted on close. It reports its pick through fileSelected, remembers the folder
 * and then calls the handler. The recent list is rebuilt each time the File menu is about to show,
 * and a recent file that the window refuses is dropped from it.
 */
#include "filemenu.h"

#include "formwindow.h"
#include "lastfolder.h"
#include "recentcircuits.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

#include <memory>
#include <utility>

namespace korlan {

namespace {

const QString CircuitFilter =
    QStringLiteral("Circuit files and plans (*.cir *.CIR *.Cir *.korlan *.KORLAN);;"
                   "Circuit files (*.cir *.CIR *.Cir);;Plans (*.korlan *.KORLAN);;All files (*)");
const QString LogFilter = QStringLiteral(
    "Logged runs (*.gpx *.GPX *.csv *.CSV);;GPX (*.gpx *.GPX);;CSV (*.csv *.CSV);;All files (*)");
const QString LogFolderSetting = QStringLiteral("logs/lastFolder");
const QString PlanFilter = QStringLiteral("Plans (*.korlan *.KORLAN);;All files (*)");

void SaveTo(QWidget* window, const FileMenuHandlers& handlers, const QString& path) {
    // Only a failure gives feedback: the handler's message is shown in a warning box that opens
    // without blocking and deletes itself when closed.
    if (const std::optional<QString> problem = handlers.savePlan(path)) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("KORLAN"), *problem,
                                    QMessageBox::Ok, window);
        box->setObjectName(QStringLiteral("msgSavePlan"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void ChoosePlanFile(QWidget* window, const std::shared_ptr<FileMenuHandlers>& handlers) {
    auto* dialog =
        new QFileDialog(window, QStringLiteral("Save Plan As"), LastCircuitFolder(), PlanFilter);
    dialog->setObjectName(QStringLiteral("dlgSavePlanAs"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A typed name without a suffix gets ".korlan": "race" is saved as "race.korlan".
    dialog->setDefaultSuffix(QStringLiteral("korlan"));
    // A plan file already held is preselected, so the dialog proposes overwriting it or saving
    // under a new name beside it.
    if (const QString current = handlers->planPath(); !current.isEmpty()) {
        dialog->selectFile(current);
    }
    QObject::connect(dialog, &QFileDialog::fileSelected, window,
                     [window, handlers](const QString& file) {
                         RememberCircuitFolder(QFileInfo(file).absolutePath());
                         SaveTo(window, *handlers, file);
                     });
    dialog->open();
}

void ChooseCircuit(QWidget* window, const std::function<bool(const QString&)>& open) {
    auto* dialog =
        new QFileDialog(window, QStringLiteral("Open Circuit"), LastCircuitFolder(), CircuitFilter);
    dialog->setObjectName(QStringLiteral("dlgOpenCircuit"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that exists can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, window, [open](const QString& file) {
        // The folder is remembered before the file is opened, so it is kept even when the window
        // refuses the file.
        RememberCircuitFolder(QFileInfo(file).absolutePath());
        open(file);
    });
    dialog->open();
}

void ChooseLoggedRun(QWidget* window, const std::function<bool(const QString&)>& open) {
    auto* dialog =
        new QFileDialog(window, QStringLiteral("Open Logged Run"),
                        toolkit::LastFolder(LogFolderSetting, LastCircuitFolder()), LogFilter);
    dialog->setObjectName(QStringLiteral("dlgOpenLoggedRun"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(dialog, &QFileDialog::fileSelected, window, [open](const QString& file) {
        toolkit::RememberFolderOf(LogFolderSetting, file);
        open(file);
    });
    dialog->open();
}

// Lists the recent circuits afresh, "&1" for the latest.
void FillRecent(QMenu* recent, const std::function<bool(const QString&)>& open) {
    // clear deletes the previous entries, which belong to the menu, before the list is rebuilt
    // from the stored paths.
    recent->clear();
    const QStringList paths = RecentCircuits();
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        QAction* action = recent->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        action->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        QObject::connect(action, &QAction::triggered, recent, [open, path] {
            // A file that can no longer be opened leaves the list.
            if (!open(path)) {
                ForgetRecentCircuit(path);
            }
        });
    }
    // With no recent files the submenu stays visible but cannot be opened.
    recent->menuAction()->setEnabled(!paths.isEmpty());
}

} // namespace

QMenu* AddFileMenu(toolkit::FormWindow& window, FileMenuHandlers handlers) {
    QMenu* file = window.addMenu(QStringLiteral("&File"));
    // When the window gives no menu, nothing is added and the caller gets null.
    if (file == nullptr) {
        return nullptr;
    }
    file->setObjectName(QStringLiteral("mnuFile"));
    const auto shared = std::make_shared<FileMenuHandlers>(std::move(handlers));

    QAction* newPlan = file->addAction(QStringLiteral("&New Plan"));
    newPlan->setObjectName(QStringLiteral("mnuNewPlan"));
    newPlan->setShortcut(QKeySequence::New);
    // Each connection uses the File menu as its context, so it ends when the menu is destroyed.
    QObject::connect(newPlan, &QAction::triggered, file, [shared] { shared->newPlan(); });

    QAction* open = file->addAction(QStringLiteral("&Open Circuit..."));
    open->setObjectName(QStringLiteral("mnuOpenCircuit"));
    open->setShortcut(QKeySequence::Open);
    QObject::connect(open, &QAction::triggered, file,
                     [&window, shared] { ChooseCircuit(&window, shared->openCircuit); });

    QAction* import = file->addAction(QStringLiteral("&Import Track..."));
    import->setObjectName(QStringLiteral("mnuImportTrack"));
    import->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QObject::connect(import, &QAction::triggered, file,
                     [shared] { shared->importTrack(QString()); });

    QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
    recent->setObjectName(QStringLiteral("mnuOpenRecent"));
    // The list is filled once now, so it is right at the first showing, and again on each
    // aboutToShow of File to pick up files opened since.
    FillRecent(recent, shared->openCircuit);
    QObject::connect(file, &QMenu::aboutToShow, recent,
                     [recent, shared] { FillRecent(recent, shared->openCircuit); });

    QAction* standard = file->addAction(QStringLiteral("Open &Default Circuit"));
    standard->setObjectName(QStringLiteral("mnuOpenDefaultCircuit"));
    QObject::connect(standard, &QAction::triggered, file,
                     [shared] { shared->openDefaultCircuit(); });

    QAction* log = file->addAction(QStringLiteral("Open Lo&gged Run..."));
    log->setObjectName(QStringLiteral("mnuOpenLoggedRun"));
    log->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(log, &QAction::triggered, file,
                     [&window, shared] { ChooseLoggedRun(&window, shared->openLoggedRun); });

    file->addSeparator();
    QAction* save = file->addAction(QStringLiteral("&Save Plan"));
    save->setObjectName(QStringLiteral("mnuSavePlan"));
    save->setShortcut(QKeySequence::Save);
    QObject::connect(save, &QAction::triggered, file, [&window, shared] {
        const QString current = shared->planPath();
        if (current.isEmpty()) {
            ChoosePlanFile(&window, shared);
        } else {
            SaveTo(&window, *shared, current);
        }
    });
    QAction* saveAs = file->addAction(QStringLiteral("Save Plan &As..."));
    saveAs->setObjectName(QStringLiteral("mnuSavePlanAs"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QObject::connect(saveAs, &QAction::triggered, file,
                     [&window, shared] { ChoosePlanFile(&window, shared); });

    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    // Ending the program is left to the window's handler.
    QObject::connect(exit, &QAction::triggered, file, [shared] { shared->exit(); });
    return file;
}

} // namespace korlan
