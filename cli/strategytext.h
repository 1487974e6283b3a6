#pragma once

#include "expected.h"
#include "strategy.h"

#include <cstdint>
#include <string_view>

namespace korlan::cli {

// Reads "D1,A2,D2" or "D1 A2 D2" (blanks around the values are allowed). The values must be
// three whole numbers with 0 <= D1 <= A2 <= D2 <= lapLimit; the Error names the rule broken.
Expected<Strategy> ParseStrategy(std::string_view text, std::int16_t lapLimit);

} // namespace korlan::cli
