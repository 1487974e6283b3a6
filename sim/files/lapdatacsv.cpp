/*
 * Writes a lap trace as comma-separated text into a TextBuffer: a header, then one row per step in
 * the order of LapDataColumns. A leading run number lets several runs share one table.
 */
#include "lapdatacsv.h"

namespace korlan {

void WriteLapDataHeader(TextBuffer& out, bool withRun) {
    if (withRun) {
        out.put("run,");
    }
    out.put(LapDataColumns);
    out.put('\n');
}

void WriteLapDataRows(TextBuffer& out, const LapTrace& trace, int run) {
    for (const LapTraceStep& step : trace.steps) {
        // Run 0, the default, leaves the column out, matching a header written without withRun.
        if (run > 0) {
            out.integer(run);
            out.put(',');
        }
        out.integer(step.step);
        out.put(',');
        out.number(step.time);
        out.put(',');
        out.number(step.distance);
        out.put(',');
        out.number(step.speed);
        out.put(',');
        // speed_kmh is the m/s speed times 3.6: 10 m/s gives 36.
        out.number(step.speed * 3.6);
        out.put(step.engineOn ? ",1," : ",0,");
        out.integer(step.point);
        out.put(',');
        out.number(step.height);
        out.put(',');
        out.number(step.gradient);
        out.put('\n');
    }
}

std::string LapDataCsv(const LapTrace& trace) {
    std::string text;
    {
        TextBuffer out(text);
        WriteLapDataHeader(out, false);
        WriteLapDataRows(out, trace);
    }
    return text;
}

} // namespace korlan
