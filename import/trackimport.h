#pragma once

#include "circuitcheck.h"
#include "expected.h"
#include "loopsampling.h"
#include "track.h"
#include "trackloop.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace korlan {

// A track read and taken as a loop, from which circuits are built with any options.
struct LoadedTrack {
    std::filesystem::path source; // empty for a track that came from no file
    TrackFormat format = TrackFormat::GeoJson;
    std::size_t pointsRead = 0;
    int lapsInRecording = 1; // the loop is the first of them
    TrackLoop loop;
};

// Reads the track file and makes its loop: parts joined end to start, and of a recording of
// several laps the first; an Error names the file.
Expected<LoadedTrack> LoadTrack(const std::filesystem::path& path);
// The loop of a track already read.
Expected<LoadedTrack> LoadTrack(const Track& track, const std::filesystem::path& source = {});

// What an import gives, as the report lists it.
struct ImportReport {
    TrackFormat format = TrackFormat::GeoJson;
    std::size_t pointsRead = 0;
    int lapsInRecording = 1;
    bool hasElevation = false;
    double closingGap = 0.0; // metres from the track's last point back to its first
    double loopLength = 0.0; // the track's own plan length, closing stretch included
    double lapLength = 0.0;  // the circuit's lap as the reader measures it
    double heightMin = 0.0;  // metres, of the circuit's points
    double heightMax = 0.0;
    double steepestGrade = 0.0; // per cent, the steepest stretch of the circuit up or down
    double smoothing = 0.0;     // metres the heights were averaged over
};

struct ImportedCircuit {
    ImportReport report;
    std::string text; // the circuit file as it is written
    TrackLoop driven; // the track's loop as driven, from the start line
    ReadBack circuit; // the circuit as the program's reader loads it
};

// The circuit file of a loaded track under `options`, read back with the program's reader.
Expected<ImportedCircuit> BuildCircuit(const LoadedTrack& track, const ImportOptions& options);

// Writes the circuit file to `path` atomically, after reading the written bytes back with the
// program's reader; an existing file is replaced only when `replace` is true.
std::optional<Error> WriteCircuitFile(const std::filesystem::path& path,
                                      const ImportedCircuit& circuit, bool replace);

} // namespace korlan
