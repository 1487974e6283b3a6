/*
 * Turns a track into a circuit file in three stages. LoadTrack reads the file or takes a Track,
 * converts it to local metres, joins its parts, keeps the first lap and makes a TrackLoop.
 * BuildCircuit lays that loop out under the options, samples it with capped smoothing, writes the
 * circuit text and reads it back with the program's reader to fill the report. WriteCircuitFile
 * writes the text atomically, checking that the written file reads back to the same circuit table.
 */
#include "trackimport.h"

#include "atomicfile.h"
#include "circuitlayout.h"
#include "localmetres.h"
#include "recordedlaps.h"
#include "trackfile.h"
#include "trackparts.h"

#include <algorithm>
#include <cmath>

namespace korlan {

namespace {

Error AboutSource(const std::filesystem::path& source, const Error& error) {
    // With no source the error is left as it is; with one, it gets the same prefix as any track
    // file error.
    return source.empty() ? error : TrackFileError(source, error.message);
}

ImportReport ReportOf(const LoadedTrack& track, const ReadBack& circuit, double smoothing) {
    const ModGlobal& state = *circuit.state;
    ImportReport report;
    report.format = track.format;
    report.pointsRead = track.pointsRead;
    report.lapsInRecording = track.lapsInRecording;
    report.hasElevation = track.loop.hasElevation;
    report.closingGap = track.loop.closingGap;
    report.loopLength = track.loop.length;
    report.lapLength = circuit.lapLength;
    // Column 3 of each of the PointCount rows, counted from 1, gives the heights; both extremes
    // start from row 1.
    report.heightMin = state.Circuit(1, 3);
    report.heightMax = state.Circuit(1, 3);
    for (int k = 1; k <= PointCount; ++k) {
        report.heightMin = std::min(report.heightMin, state.Circuit(k, 3));
        report.heightMax = std::max(report.heightMax, state.Circuit(k, 3));
    }
    for (int i = 2; i <= PointCount; ++i) {
        // Gradient is read from row 2 on and scaled by 100 to per cent; steepestGrade starts at 0,
        // so a flat circuit reports 0.
        report.steepestGrade = std::max(report.steepestGrade, std::fabs(state.Gradient(i)) * 100);
    }
    report.smoothing = smoothing;
    return report;
}

} // namespace

Expected<LoadedTrack> LoadTrack(const std::filesystem::path& path) {
    const Expected<Track> track = ReadTrackFile(path);
    if (!track) {
        // ReadTrackFile already names the file, so its error is returned unchanged.
        return track.error();
    }
    return LoadTrack(*track, path);
}

Expected<LoadedTrack> LoadTrack(const Track& track, const std::filesystem::path& source) {
    const Expected<std::vector<PlanePoint>> joined =
        JoinParts(ToLocalMetres(track), track.partStarts);
    if (!joined) {
        return AboutSource(source, joined.error());
    }
    const FirstLap lap = TakeFirstLap(*joined);
    Expected<TrackLoop> loop = MakeTrackLoop(lap.points);
    if (!loop) {
        return AboutSource(source, loop.error());
    }
    // pointsRead counts points as read, before parts are joined and later laps cut off.
    return LoadedTrack{source, track.format, track.points.size(), lap.lapsInRecording,
                       loop.value()};
}

Expected<ImportedCircuit> BuildCircuit(const LoadedTrack& track, const ImportOptions& options) {
    const Expected<TrackLoop> driven = DrivenLoop(track.loop, options);
    if (!driven) {
        // Errors from DrivenLoop are returned without the file's name.
        return driven.error();
    }
    // Smoothing never exceeds the driven loop's length: 500 m asked of a 400 m loop gives 400 m.
    const double smoothing = std::min(options.smoothing, driven.value().length);
    const Expected<std::string> text = CircuitText(SampleLoop(*driven, smoothing));
    if (!text) {
        return AboutSource(track.source, text.error());
    }
    const Expected<ReadBack> circuit = ReadBackText(*text);
    if (!circuit) {
        return AboutSource(track.source, circuit.error());
    }
    return ImportedCircuit{ReportOf(track, *circuit, smoothing), *text, *driven, *circuit};
}

std::optional<Error> WriteCircuitFile(const std::filesystem::path& path,
                                      const ImportedCircuit& circuit, bool replace) {
    const Table2<PointCount, 3>& expected = circuit.circuit.state->Circuit;
    return WriteFileAtomically(
        path, circuit.text, replace,
        [&expected](const std::filesystem::path& written) -> std::optional<Error> {
            const Expected<ReadBack> read = ReadBackFile(written);
            const Error differs{"the written file does not read back "
                                "as the circuit"};
            if (!read) {
                return differs;
            }
            for (int k = 1; k <= PointCount; ++k) {
                for (int c = 1; c <= 3; ++c) {
                    // Values are compared exactly; a failed read or any single difference gives
                    // the same error.
                    if (read.value().state->Circuit(k, c) != expected(k, c)) {
                        return differs;
                    }
                }
            }
            return std::nullopt;
        });
}

} // namespace korlan
