#pragma once

#include "expected.h"
#include "pulseplan.h"

#include <string>
#include <string_view>

namespace korlan {

// Reads "s1-e1,s2-e2,..." (whole metres from the start line, blanks around the values
// allowed) and checks the plan against the lap as CheckedPulsePlan does; the Error is one line
// naming the stretch and the rule broken.
Expected<PulsePlan> ParsePulsePlan(std::string_view text, int lapLimit);

// The plan as ParsePulsePlan reads it: "0-83,629-1440".
std::string PulsePlanText(const PulsePlan& plan);

} // namespace korlan
