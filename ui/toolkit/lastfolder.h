#pragma once

#include <QString>

namespace korlan::toolkit {

// The folder a kind of file dialog last used, kept in the user's settings under `setting`
// (such as "circuits/lastFolder").

// As remembered; empty the first time.
QString RememberedFolder(const QString& setting);
// Where a dialog of that kind opens: the remembered folder while it exists, else `otherwise`,
// else the home folder.
QString LastFolder(const QString& setting, const QString& otherwise = {});

void RememberFolder(const QString& setting, const QString& folder);
void RememberFolderOf(const QString& setting, const QString& filePath);

} // namespace korlan::toolkit
