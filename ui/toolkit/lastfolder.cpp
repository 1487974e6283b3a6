/*
 * Stores and reads folder paths in the application's QSettings, keyed by the caller's setting
 * name.
 */
#include "lastfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace korlan::toolkit {

QString RememberedFolder(const QString& setting) {
    return QSettings().value(setting).toString();
}

QString LastFolder(const QString& setting, const QString& otherwise) {
    QString folder = RememberedFolder(setting);
    // A remembered folder that has since been removed, or is now a file, falls back to
    // `otherwise`.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        return folder;
    }
    return otherwise.isEmpty() ? QDir::homePath() : otherwise;
}

void RememberFolder(const QString& setting, const QString& folder) {
    QSettings().setValue(setting, folder);
}

void RememberFolderOf(const QString& setting, const QString& filePath) {
    // absolutePath gives the file's containing folder, made absolute against the working directory
    // if the path is relative.
    RememberFolder(setting, QFileInfo(filePath).absolutePath());
}

} // namespace korlan::toolkit
