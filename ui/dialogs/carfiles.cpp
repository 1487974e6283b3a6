/*
 * Saves car files for the dialogs: ChooseCarFileToSave asks for a path, starting in the remembered
 * car folder and remembering the folder of any path chosen. SaveCarFile then writes the car there
 * with overwriting allowed, and turns a write error into a message box.
 */
#include "carfiles.h"

#include "carfile.h"
#include "lastfolder.h"
#include "problembox.h"

#include <QFile>
#include <QFileDialog>

#include <optional>

namespace korlan {

const QString CarFolderKey = QStringLiteral("folders/car");
const QString CarFileTypes = QStringLiteral("Car files (*.json);;All files (*)");

QString ChooseCarFileToSave(QWidget* parent, const Car& car) {
    QString start = toolkit::LastFolder(CarFolderKey);
    if (!car.name.empty()) {
        QString file = QString::fromStdString(car.name);
        // A slash in the car's name would read as a folder in the suggested path, so a car named
        // "A/B" is offered as "A-B.json".
        file.replace(QLatin1Char('/'), QLatin1Char('-'));
        start += QLatin1Char('/') + file + QStringLiteral(".json");
    }
    // The file dialog asks before it lets an existing file be replaced.
    QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Save Car"), start, CarFileTypes);
    if (!path.isEmpty()) {
        toolkit::RememberFolderOf(CarFolderKey, path);
    }
    return path;
}

bool SaveCarFile(QWidget* parent, const QString& title, const QString& path, const Car& car) {
    if (const std::optional<Error> failed =
            WriteCarFile(QFile::encodeName(path).toStdString(), car, /*overwrite=*/true)) {
        toolkit::ShowProblem(parent, title,
                             QString::fromStdString(failed->message) +
                                 QStringLiteral("\n\nThe car was not saved; choose another "
                                                "folder or name."));
        return false;
    }
    return true;
}

} // namespace korlan
