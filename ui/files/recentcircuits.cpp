/*
 * Keeps the recent circuit list and the file dialog's last folder in QSettings under fixed keys.
 * Each function opens its own QSettings, reads the list, edits it and writes the whole list back.
 */
#include "recentcircuits.h"

#include "lastfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace korlan {

namespace {

const QString RecentKey = QStringLiteral("circuits/recent");
const QString FolderKey = QStringLiteral("circuits/lastFolder");

QString Absolute(const QString& path) {
    // Entries are kept absolute and cleaned, so "x/../c.CIR" and "c.CIR" in the same folder count
    // as one file.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void Store(const QStringList& paths) {
    QSettings settings;
    settings.setValue(RecentKey, paths);
}

} // namespace

QStringList RecentCircuits() {
    const QSettings settings;
    QStringList paths = settings.value(RecentKey).toStringList();
    // Empty and repeated entries are dropped before the cut, so the list returned holds at most
    // RecentCircuitCount distinct files.
    paths.removeAll(QString());
    paths.removeDuplicates();
    return paths.mid(0, RecentCircuitCount);
}

void RememberRecentCircuit(const QString& path) {
    const QString file = Absolute(path);
    QStringList paths = RecentCircuits();
    paths.removeAll(file);
    paths.prepend(file);
    Store(paths.mid(0, RecentCircuitCount));
}

void ForgetRecentCircuit(const QString& path) {
    QStringList paths = RecentCircuits();
    // Only an entry equal to the absolute, cleaned path is removed, and the list is not cut again
    // here.
    paths.removeAll(Absolute(path));
    Store(paths);
}

QString LastCircuitFolder() {
    return toolkit::RememberedFolder(FolderKey);
}

void RememberCircuitFolder(const QString& folder) {
    toolkit::RememberFolder(FolderKey, folder);
}

} // namespace korlan
