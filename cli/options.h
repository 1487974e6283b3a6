#pragma once

#include "car.h"
#include "expected.h"
#include "objective.h"

#include <optional>
#include <string>
#include <string_view>

// Option values the lap commands share, each refused with one line that names the command.
namespace korlan::cli {

// A speed in km/h as given after `option`: a plain decimal number, 0 or more.
Expected<double> SpeedValue(std::string_view command, const std::string& option,
                            const std::string& text);

// A whole number from `least` to `most` after `option`; `what` names it in the message
// ("a whole number of laps").
Expected<int> WholeValue(std::string_view command, const std::string& option,
                         const std::string& text, int least, int most, std::string_view what);

// "--pulses K|auto": the most engine-on stretches of a pulse plan, K a whole number from 1 to
// the most a plan has; `auto` is that most.
Expected<int> PulsesValue(std::string_view command, const std::string& text);

// "--objective burned|figure": what the searches minimise, the fuel burned or the engine-on
// distance.
Expected<Objective> ObjectiveValue(std::string_view command, const std::string& text);

// The car of --car FILE, or the default car without one.
Expected<Car> LoadCar(const std::optional<std::string>& file);

} // namespace korlan::cli
