#pragma once

#include "car.h"
#include "expected.h"

#include <optional>

namespace korlan {

// The rules that keep a car within what the lap's one-second step can drive. The step is
//   v' = v + (P / v - R - k v² - m g G) / m        (engine on; P / v is left out with it off)
// and it is only a fair picture of the car while one second changes the speed by less than
// the speed itself. With the start speeds v0 (standing start) and vf (flying start) and the
// top speed on the level vtop (P / vtop = R + k vtop²):
// 1. The push: one second of engine from the standing start stays at or below the top speed,
//    v0 + (P / v0 - R - k v0²) / m <= max(vtop, v0): else the step throws the car far past
//    any speed it can hold, and the next step's drag turns the speed negative.
// 2. The resistances: one second of coasting takes at most half the speed at any speed the lap
//    runs at, (R + k v²) / m <= v / 2 for v = min(v0, vf) and v = max(vtop, vf) (the
//    difference is concave in v, so it then holds in between). A car that one second nearly
//    stops turns backwards in the next, and as the lap's running mean counts the start line as
//    0, a standing start that coasts would average below 0.
// The message of a broken rule names the fields and the limit, in one line.
std::optional<Error> CheckCarStep(const Car& car);

// The car's top speed on the level (m/s), where the engine's push P / v meets the rolling
// resistance and the air drag; none when nothing holds the car back.
std::optional<double> TopSpeed(const Car& car);

} // namespace korlan
