/*
 * Maps the --format names to LapFormat and writes one lap as a single JSON line, its fields put
 * straight into a TextBuffer in a fixed order, with the shared figures and energy added through
 * WriteLapFigures.
 */
#include "lapoutput.h"

#include "lapcommand.h"

namespace korlan::cli {

// Names match exactly, so "JSON" or "Summary" give no format.
std::optional<LapFormat> LapFormatNamed(std::string_view name) {
    if (name == "json") {
        return LapFormat::Json;
    }
    if (name == "csv") {
        return LapFormat::Csv;
    }
    if (name == "summary") {
        return LapFormat::Summary;
    }
    return std::nullopt;
}

namespace {

void WriteBool(TextBuffer& out, bool value) {
    out.put(value ? std::string_view("true") : std::string_view("false"));
}

// Writes the first count entries of values; count must not exceed what values holds.
template <typename Values> void WriteNumbers(TextBuffer& out, const Values& values, int count) {
    out.put('[');
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            out.put(", ");
        }
        WriteJsonNumber(out, values[static_cast<std::size_t>(i)]);
    }
    out.put(']');
}

} // namespace

void WriteLapLine(TextBuffer& out, ModGlobal& state, const LapHeader& lap, bool withSpeeds) {
    // The strategy is written number by number here rather than through StrategyArray.
    out.put("{\"strategy\": [");
    out.integer(lap.strategy.deactivation1);
    out.put(", ");
    out.integer(lap.strategy.activation2);
    out.put(", ");
    out.integer(lap.strategy.deactivation2);
    out.put("], \"first_lap\": ");
    WriteBool(out, lap.firstLap);
    out.put(", \"lap_limit\": ");
    out.integer(lap.lapLimit);
    out.put(", \"steps\": ");
    out.integer(lap.run.steps);
    out.put(", \"distance\": ");
    WriteJsonNumber(out, lap.run.distance);
    out.put(", \"last_point\": ");
    out.integer(lap.run.lastPoint);
    out.put(", \"stalled\": ");
    WriteBool(out, lap.run.stalled);
    out.put(", \"step_limit_reached\": ");
    WriteBool(out, lap.run.stepLimitReached);
    out.put(", \"average_speed\": ");
    WriteJsonNumber(out, state.AverageSpeed);
    WriteLapFigures(out, FigureTexts(state, lap.strategy, lap.car), lap.energy);
    if (withSpeeds) {
        out.put(", \"point_speed\": ");
        // point_speed always has PointCount entries, and step_speed has as many as the lap ran
        // steps.
        WriteNumbers(out, state.PointSpeed.values(), PointCount);
        out.put(", \"step_speed\": ");
        WriteNumbers(out, state.StepSpeed.values(), lap.run.steps);
    }
    out.put("}\n");
}

} // namespace korlan::cli
