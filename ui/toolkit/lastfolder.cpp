#include "lastfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace korlan::toolkit {

namespace {

QString SettingName(const QString& key) {
    return QStringLiteral("folders/") + key;
}

} // namespace

QString LastFolder(const QString& key) {
    const QString folder = QSettings().value(SettingName(key)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolderOf(const QString& key, const QString& filePath) {
    QSettings().setValue(SettingName(key), QFileInfo(filePath).absolutePath());
}

} // namespace korlan::toolkit
