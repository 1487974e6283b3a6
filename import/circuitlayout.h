#pragma once

#include "expected.h"
#include "loopsampling.h"

#include <string>

namespace korlan {

// x in exactly 6 characters, with as many decimals as fit: "8.1235", "88.375", "512.25",
// "1174.5", "12345.". An Error for x below 0 or from 99999.5 on.
Expected<std::string> XField(double x);

// One line of a circuit file as the reader reads it exactly: four blanks and the 6-character x,
// then y with two decimals and the height in whole tenths of a metre, each right-aligned in 10
// characters; CR LF at the end.
Expected<std::string> CircuitLine(const LoopPoint& point);

// The 100 lines of a circuit file.
Expected<std::string> CircuitText(const CircuitPoints& points);

} // namespace korlan
