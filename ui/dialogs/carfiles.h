#pragma once

#include "car.h"

#include <QString>

class QWidget;

namespace korlan {

// Car files as the dialogs open and save them: the folder they were last in, their types.
extern const QString CarFolderKey;
extern const QString CarFileTypes;

// Where the user chooses to save `car`: the file dialog opens in the folder of car files last
// used, on a file named after the car, and asks before an existing file is replaced. Empty
// when the user cancels.
QString ChooseCarFileToSave(QWidget* parent, const Car& car);

// Writes `car` to the car file at `path`, replacing it all at once (the file dialog has asked).
// A refusal, in a message box titled `title` over `parent`, says the car was not saved.
bool SaveCarFile(QWidget* parent, const QString& title, const QString& path, const Car& car);

} // namespace korlan
