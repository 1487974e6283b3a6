#pragma once

#include <QString>

namespace korlan::toolkit {

// The folder a file dialog of one kind (`key`, such as "car") last opened or saved in, kept in
// the user's settings; the home folder the first time.
QString LastFolder(const QString& key);
void RememberFolderOf(const QString& key, const QString& filePath);

} // namespace korlan::toolkit
