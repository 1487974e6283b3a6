#pragma once

#include <QString>

class QWidget;

namespace korlan {

namespace toolkit {
class NumberField;
}

// The speed limits of the searches' dialogs: a field of 0 to 100 km/h with two decimals.
toolkit::NumberField* SpeedLimitField(double kmh, QWidget* parent);

// Why a limit's field does not hold a speed the search can use, or nothing when it does.
QString SpeedLimitProblem(const QString& name, const toolkit::NumberField* field);

} // namespace korlan
