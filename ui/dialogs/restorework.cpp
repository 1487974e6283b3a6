#include "restorework.h"

#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

namespace korlan {

bool OfferAbandonedWork(QWidget* parent, const QString& folder,
                        const std::function<bool(const RecoveredWork&)>& restore) {
    const QStringList abandoned = AbandonedWork(folder);
    if (abandoned.isEmpty()) {
        return false;
    }
    const QString& file = abandoned.front();
    const Expected<RecoveredWork> work = ReadRecoveredWork(file);
    if (!work) {
        DiscardWork(file);
        return false;
    }
    const QString name = work.value().holdsPlan
                             ? QString::fromStdString(work.value().plan.name)
                             : QString::fromStdString(work.value().plan.circuitName);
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
    const bool restored = box.clickedButton() == restoreButton && restore(work.value());
    // Work that could not be brought back stays for the next start.
    if (restored || box.clickedButton() == discardButton) {
        DiscardWork(file);
    }
    return restored;
}

} // namespace korlan
