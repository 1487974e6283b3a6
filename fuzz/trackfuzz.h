/*
 * Shared checks for the track-reader fuzz targets. FuzzTrackReader runs one reader on the bytes,
 * checks each point, and compares the result with format detection. It then loads the points into
 * a loop and builds a circuit from it twice, with different import options. Each rule goes through
 * Require, which aborts with a one-line message. Each refusal met along the way must pass
 * RequireOneLine.
 */
#pragma once

// What every track reader's fuzz target checks: arbitrary bytes give a track of usable points or
// a one-line refusal, and a usable track gives a circuit the program's reader takes, or a
// one-line refusal. A broken rule aborts with one line saying which, so libFuzzer keeps the
// input.

#include "expected.h"
#include "track.h"
#include "trackfile.h"
#include "trackimport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace korlan::fuzz {

inline void Require(bool holds, const std::string& rule) {
    if (!holds) {
        std::cerr << "korlan track fuzz: broken: " << rule << std::endl;
        std::abort();
    }
}

// Only non-empty messages pass. A byte below 0x20 fails, and that covers CR, LF and tab, as does
// 0x7f. Bytes from 0x80 up pass, so UTF-8 text is allowed.
inline void RequireOneLine(const Error& error) {
    Require(!error.message.empty(), "a refusal says something");
    for (const char c : error.message) {
        const auto code = static_cast<unsigned char>(c);
        Require(code >= 0x20 && code != 0x7f, "a refusal is one line of text: " + error.message);
    }
}

inline void CheckPoints(const Track& track, TrackFormat format) {
    Require(track.format == format, "the reader names its own format");
    for (const TrackPoint& point : track.points) {
        Require(std::isfinite(point.x) && std::isfinite(point.y), "positions are finite");
        Require(!point.height || std::isfinite(*point.height), "heights are finite");
        // PositionProblem gets the track's geographic flag, so the range it checks follows the
        // kind of coordinates the track holds.
        Require(!PositionProblem(point, track.geographic), "positions are in range");
    }
}

inline void CheckCircuit(const LoadedTrack& track, const ImportOptions& options) {
    const Expected<ImportedCircuit> circuit = BuildCircuit(track, options);
    if (!circuit) {
        RequireOneLine(circuit.error());
        return;
    }
    const ImportReport& report = circuit.value().report;
    // Each line is 4 blanks, a 6-character x, two 10-character fields and CR LF, which makes 32
    // characters. 100 lines make 3200.
    Require(circuit.value().text.size() == std::size_t{100} * 32, "100 lines of 32 characters");
    // From 32767.5 on, a length rounds past 32767, the largest int16.
    Require(report.lapLength >= 100.0 && report.lapLength < 32767.5,
            "the lap fits the strategy sliders");
    Require(report.heightMin <= report.heightMax && std::isfinite(report.steepestGrade),
            "the report's heights and grade are numbers");
    const ReadBack& read = circuit.value().circuit;
    Require(read.state->Circuit(1, 1) == read.state->Circuit(100, 1) &&
                read.state->Circuit(1, 2) == read.state->Circuit(100, 2),
            "point 100 lies on the start line");
    for (int k = 1; k <= 100; ++k) {
        Require(read.state->Circuit(k, 1) > 0 && read.state->Circuit(k, 2) > 0,
                "coordinates are positive");
    }
}

template <typename Reader>
int FuzzTrackReader(const std::uint8_t* data, std::size_t size, Reader read, TrackFormat format) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Reader is any callable that takes a string_view and returns Expected<Track>.
    const Expected<Track> track = read(text);
    if (!track) {
        RequireOneLine(track.error());
        return 0;
    }
    CheckPoints(track.value(), format);
    // Text that detection gives to this reader reads the same way through detection.
    if (DetectTrackFormat(text) == format) {
        const Expected<Track> detected = ReadTrack(text);
        Require(detected && detected.value().points.size() == track.value().points.size(),
                "a detected track reads as its reader reads it");
    }
    const Expected<LoadedTrack> loaded = LoadTrack(track.value());
    if (!loaded) {
        RequireOneLine(loaded.error());
        return 0;
    }
    const TrackLoop& loop = loaded.value().loop;
    Require(loop.points.size() >= 3 && loop.length >= ShortestLoop && loop.length <= LongestLoop,
            "a loop has 3 points or more and a usable length");
    CheckCircuit(loaded.value(), {});
    // A second build with non-default options goes through the same checks. One of those options
    // is a third of the loop length.
    CheckCircuit(loaded.value(), {true, loop.length / 3, 0});
    return 0;
}

} // namespace korlan::fuzz
