#pragma once

#include "expected.h"
#include "modglobal.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// Derives SegLength, SegPlanLength, HeightDiff, CumDistance and Gradient (indices 2..100)
// from Circuit. Index 1 of each is left untouched.
void CreateTables(ModGlobal& state);

// The lap length as the chart sums it: SegLength(2) + ... + SegLength(100), in that order.
double LapLength(const ModGlobal& state);

// What the chart sets on each strategy slider for a lap of the given length.
struct SliderRange {
    std::int16_t maximum = 0;
    std::int16_t largeChange = 0;
    std::int16_t smallChange = 0;
};
Expected<SliderRange> SliderRangeFor(double lapLength);

// ReadCircuitFile, then the checks that keep the tables usable, then CreateTables.
// On an Error nothing in the tables may be used; the message names the file.
std::optional<Error> LoadCircuit(const std::filesystem::path& path, ModGlobal& state);
// LoadCircuit that also keeps the file's content the tables were read from in `text`, so that
// what is saved with them is what they show even when the file changes or goes afterwards.
std::optional<Error> LoadCircuit(const std::filesystem::path& path, ModGlobal& state,
                                 std::string& text);
// The same for a circuit file's content held in memory; the Error names `source`.
std::optional<Error> LoadCircuitText(std::string_view text, const std::string& source,
                                     ModGlobal& state);

} // namespace korlan
