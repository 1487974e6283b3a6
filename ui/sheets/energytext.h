#pragma once

#include "lapenergy.h"

#include <QString>

namespace korlan {

// "93 s, 2 starts": how long a lap's engine runs and how often it starts.
QString EngineOnText(const LapEnergy& energy);

// "0.8836 ml/km": the fuel a lap burns, written as the window writes its fuel figure so that the
// two stand side by side.
QString FuelBurnedText(const LapEnergy& energy);

} // namespace korlan
