#pragma once

#include "car.h"
#include "expected.h"
#include "loggedlaps.h"
#include "logmatch.h"
#include "modglobal.h"
#include "runlog.h"

#include <vector>

namespace korlan {

// A logged run laid on the circuit and cut into laps.
struct AnalysedLog {
    LogMatch match;
    std::vector<LoggedPoint> points; // times from the first sample
    LoggedRun run;
};

// Lays `log` on the circuit in `track` and cuts it into laps driven by `car`; an Error (without
// the file's name) when the log does not follow the circuit, or when a log of positions covers
// less than half a lap (TooShort).
Expected<AnalysedLog> AnalyseLog(const RunLog& log, const ModGlobal& track, const Car& car);

} // namespace korlan
