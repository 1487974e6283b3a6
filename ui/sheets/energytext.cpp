#include "energytext.h"

#include "lapfigures.h"

#include <cmath>

namespace korlan {

QString EngineOnText(const LapEnergy& energy) {
    // Whole seconds for the lap model's steps, tenths for a logged lap.
    const double seconds = std::round(energy.engineOnSeconds * 10.0) / 10.0;
    return QStringLiteral("%1 s, %2 %3")
        .arg(QString::number(seconds, 'f', seconds == std::round(seconds) ? 0 : 1))
        .arg(energy.engineStarts)
        .arg(energy.engineStarts == 1 ? QStringLiteral("start") : QStringLiteral("starts"));
}

QString FuelBurnedText(const LapEnergy& energy) {
    return QString::fromStdString(FuelCaption(energy.fuelBurned)).trimmed();
}

} // namespace korlan
