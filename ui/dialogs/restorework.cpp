/*
 * Collects the work files a run left in a folder. It sets aside files a newer version wrote and
 * files that fail to read, reports both in one warning, and then asks about the first readable
 * file that AbandonedWork lists. A file that fails to read is moved by KeepDamagedWork when it can
 * be and otherwise stays in place. Only the file asked about is removed, and only once it is
 * restored or discarded; other readable files stay for a later start.
 */
#include "restorework.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <optional>
#include <utility>

namespace korlan {

namespace {

// What became of the work that could not be offered, for one message.
struct SetAside {
    QStringList damaged; // "name: why", moved into the damaged folder
    QStringList stuck;   // "name: why", damaged but could not be moved: left where it is
    QStringList newer;   // left by a newer version, left where it is
};

// Builds up to three sections, each a heading followed by its names; when all three lists are
// empty no box appears.
void TellWhatWasSetAside(QWidget* parent, const QString& folder, const SetAside& aside) {
    QStringList lines;
    if (!aside.damaged.isEmpty()) {
        lines << QStringLiteral("KORLAN could not restore the unsaved work an earlier run left; "
                                "it is kept in %1:")
                     .arg(QDir::toNativeSeparators(DamagedWorkFolder(folder)))
              << aside.damaged;
    }
    if (!aside.stuck.isEmpty()) {
        lines << QStringLiteral("KORLAN could not restore, nor move aside, this unsaved work in "
                                "%1:")
                     .arg(QDir::toNativeSeparators(folder))
              << aside.stuck;
    }
    if (!aside.newer.isEmpty()) {
        lines << QStringLiteral("A newer version of KORLAN left this unsaved work in %1; it is "
                                "left as it is for that version to restore:")
                     .arg(QDir::toNativeSeparators(folder))
              << aside.newer;
    }
    if (lines.isEmpty()) {
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved Work Not Restored"),
                    lines.join(u'\n'), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("msgWorkNotRestored"));
    box.exec();
}

} // namespace

bool OfferAbandonedWork(QWidget* parent, const QString& folder,
                        const std::function<bool(const RecoveredWork&)>& restore) {
    SetAside aside;
    std::optional<std::pair<QString, RecoveredWork>> newest;
    for (const QString& file : AbandonedWork(folder)) {
        const QString name = QFileInfo(file).fileName();
        // Work a newer version wrote is never read, so it is neither moved nor offered.
        if (IsNewerWork(file)) {
            aside.newer << name;
            continue;
        }
        Expected<RecoveredWork> work = ReadRecoveredWork(file);
        if (!work) {
            const QString line =
                name + QStringLiteral(": ") + QString::fromStdString(work.error().message);
            (KeepDamagedWork(file) ? aside.damaged : aside.stuck) << line;
        } else if (!newest) {
            newest.emplace(file, work.value());
        }
        // Older work that reads stays for a later start, as before.
    }
    // The warning comes before the question and appears even when nothing readable is left to
    // offer.
    TellWhatWasSetAside(parent, folder, aside);
    if (!newest) {
        return false;
    }
    const QString& file = newest->first;
    const RecoveredWork& work = newest->second;
    // The question names the plan when the work holds one, else the circuit.
    const QString name = work.holdsPlan ? QString::fromStdString(work.plan.name)
                                        : QString::fromStdString(work.plan.circuitName);
    // NoButton leaves only the two buttons added below. The time is the file's last modification,
    // in the locale's short format.
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Restore Unsaved Plan"),
        QStringLiteral("KORLAN did not end properly last time. Restore the unsaved "
                       "work on \"%1\" as it was at %2?")
            .arg(name, QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat)),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("msgRestoreWork"));
    box.setInformativeText(QStringLiteral("Discard removes it for good."));
    QPushButton* restoreButton = box.addButton(QStringLiteral("&Restore"), QMessageBox::AcceptRole);
    restoreButton->setObjectName(QStringLiteral("cmdRestore"));
    QPushButton* discardButton = box.addButton(QMessageBox::Discard);
    discardButton->setObjectName(QStringLiteral("cmdDiscard"));
    box.setDefaultButton(restoreButton);
    box.exec();
    // restore runs only after Restore is clicked. A false return, or closing the box without
    // either button, keeps the file.
    const bool restored = box.clickedButton() == restoreButton && restore(work);
    // Work that could not be brought back stays for the next start.
    if (restored || box.clickedButton() == discardButton) {
        DiscardWork(file);
    }
    return restored;
}

} // namespace korlan
