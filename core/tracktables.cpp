#include "tracktables.h"

#include "circuitfile.h"
#include "numbertext.h"
#include "regularfile.h"
#include "trackformat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace korlan {

namespace {

constexpr double ShortestLap = 100.0;  // metres; below it a slider's small step would be 0 m
constexpr double LongestLap = 32767.0; // metres; the sliders hold 16-bit values

// The length in metres with two decimals, or as many more as it takes to show it on its own
// side of `bound`: 99.999 m must not read as 100.00 m when 100 m is the least allowed.
std::string MetresText(double metres, double bound) {
    std::array<char, 64> buffer{};
    const auto text = [&](int decimals) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), metres,
                                          std::chars_format::fixed, decimals);
        return std::string(buffer.data(), result.ptr);
    };
    constexpr int FewestDecimals = 2;
    constexpr int MostDecimals = 6;
    for (int decimals = FewestDecimals; decimals <= MostDecimals; ++decimals) {
        std::string shown = text(decimals);
        double value = 0.0;
        std::from_chars(shown.data(), std::to_address(shown.end()), value);
        if ((value < bound) == (metres < bound) && (value > bound) == (metres > bound)) {
            return shown + " m";
        }
    }
    return ShortestText(metres) + " m";
}

// What makes a point table unusable for the track tables, before anything divides by zero.
std::optional<Error> CheckPoints(const std::string& source, const Table2<PointCount, 3>& circuit) {
    const auto named = [&source](const std::string& problem) {
        return Error{source + ": " + problem};
    };
    static constexpr std::array<const char*, 3> CoordinateNames = {"x", "y", "height"};
    for (int k = 1; k <= PointCount; ++k) {
        for (int c = 1; c <= 3; ++c) {
            if (!std::isfinite(circuit(k, c))) {
                return named("point " + std::to_string(k) + " has a " +
                             CoordinateNames.at(static_cast<std::size_t>(c - 1)) +
                             " that is not a finite number");
            }
        }
    }
    for (int k = 2; k <= PointCount; ++k) {
        if (circuit(k, 1) == circuit(k - 1, 1) && circuit(k, 2) == circuit(k - 1, 2)) {
            return named("points " + std::to_string(k - 1) + " and " + std::to_string(k) +
                         " have the same x and y, so the gradient between "
                         "them is undefined");
        }
    }
    return std::nullopt;
}

} // namespace

void CreateTables(ModGlobal& state) {
    double sum = 0.0;
    for (int i = 2; i <= PointCount; ++i) {
        const double dx = state.Circuit(i, 1) - state.Circuit(i - 1, 1);
        const double dy = state.Circuit(i, 2) - state.Circuit(i - 1, 2);
        const double dh = state.Circuit(i, 3) - state.Circuit(i - 1, 3);
        state.SegLength(i) = std::sqrt(dx * dx + dy * dy + dh * dh);
        sum = sum + state.SegLength(i);
        state.SegPlanLength(i) = std::sqrt(dx * dx + dy * dy);
        state.HeightDiff(i) = state.Circuit(i, 3) - state.Circuit(i - 1, 3);
        state.CumDistance(i) = sum;
        state.Gradient(i) = state.HeightDiff(i) / state.SegPlanLength(i);
    }
}

double LapLength(const ModGlobal& state) {
    double distance = 0.0;
    for (int i = 2; i <= PointCount; ++i) {
        distance = distance + state.SegLength(i);
    }
    return distance;
}

Expected<SliderRange> SliderRangeFor(double lapLength) {
    const Expected<std::int16_t> maximum = RoundInt16(lapLength);
    if (!maximum) {
        return maximum.error();
    }
    const Expected<std::int32_t> whole = RoundInt32(lapLength);
    if (!whole) {
        return whole.error();
    }
    const auto change = [&whole](std::int32_t divisor) -> Expected<std::int16_t> {
        const Expected<std::int32_t> quotient = IntQuotient(*whole, divisor);
        if (!quotient) {
            return quotient.error();
        }
        return RoundInt16(*quotient);
    };
    const Expected<std::int16_t> large = change(10);
    const Expected<std::int16_t> small = change(100);
    if (!large || !small) {
        return large ? small.error() : large.error();
    }
    return SliderRange{*maximum, *large, *small};
}

namespace {

// What a track given for a circuit is told: the circuit file is made from it by the import.
std::optional<Error> TrackInstead(const std::filesystem::path& path) {
    constexpr std::size_t HeadBytes = 4096;
    const FileBytes head = ReadRegularFile(path, HeadBytes);
    const std::optional<TrackFormat> format = SurelyTrack(head.bytes);
    if (!format) {
        return std::nullopt;
    }
    const char* name = *format == TrackFormat::Gpx   ? "GPX"
                       : *format == TrackFormat::Csv ? "CSV"
                                                     : "GeoJSON";
    return CircuitFileError(path, std::string("it is a ") + name +
                                      " track, not a circuit file; import it to make a circuit "
                                      "file of it (korlan-lap import, or File > Import Track...)");
}

// The checks of LoadCircuit on the points just read into `scratch`, then the tables; the state
// takes them only when every check holds.
std::optional<Error> TakeCircuit(const std::string& source, ModGlobal& scratch, ModGlobal& state) {
    if (auto problem = CheckPoints(source, scratch.Circuit)) {
        return problem;
    }
    CreateTables(scratch);
    const double lapLength = LapLength(scratch);
    if (!SliderRangeFor(lapLength)) {
        return Error{source + ": the lap length of " + MetresText(lapLength, LongestLap) +
                     " is too long; at most 32767 m fit the strategy sliders"};
    }
    if (lapLength < ShortestLap) {
        return Error{source + ": the lap length of " + MetresText(lapLength, ShortestLap) +
                     " is too short; at least 100 m are needed"};
    }
    state.Circuit = scratch.Circuit;
    state.SegLength = scratch.SegLength;
    state.SegPlanLength = scratch.SegPlanLength;
    state.CumDistance = scratch.CumDistance;
    state.HeightDiff = scratch.HeightDiff;
    state.Gradient = scratch.Gradient;
    return std::nullopt;
}

} // namespace

std::optional<Error> LoadCircuit(const std::filesystem::path& path, ModGlobal& state) {
    // Everything is built on a scratch copy so that a rejected file leaves the state as it was.
    const auto scratch = std::make_unique<ModGlobal>();
    std::optional<Error> problem = ReadCircuitFile(path, scratch->Circuit);
    if (!problem) {
        problem = TakeCircuit(CircuitFileSource(path), *scratch, state);
    }
    if (problem) {
        if (std::optional<Error> track = TrackInstead(path)) {
            return track;
        }
    }
    return problem;
}

std::optional<Error> LoadCircuit(const std::filesystem::path& path, ModGlobal& state,
                                 std::string& text) {
    // Read once and parsed from what was read; a file the text reader refuses gets the file
    // reader's own message.
    constexpr std::size_t MostBytes = std::size_t{16} << 20U;
    FileBytes read = ReadRegularFile(path, MostBytes);
    if (!read.cannotOpen && !read.cannotRead && read.bytes.size() <= MostBytes &&
        !LoadCircuitText(read.bytes, CircuitFileSource(path), state)) {
        text = std::move(read.bytes);
        return std::nullopt;
    }
    std::optional<Error> problem = LoadCircuit(path, state);
    if (!problem) {
        text = std::move(read.bytes);
    }
    return problem;
}

std::optional<Error> LoadCircuitText(std::string_view text, const std::string& source,
                                     ModGlobal& state) {
    const auto scratch = std::make_unique<ModGlobal>();
    if (auto problem = ReadCircuitText(text, source, scratch->Circuit)) {
        return problem;
    }
    return TakeCircuit(source, *scratch, state);
}

} // namespace korlan
