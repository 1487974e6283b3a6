/*
 * Lays a run log on the circuit, rejects a log of positions that covers too little of a lap, and
 * turns each sample into a point before SplitIntoLaps cuts the run into laps.
 */
#include "loganalysis.h"

namespace korlan {

Expected<AnalysedLog> AnalyseLog(const RunLog& log, const ModGlobal& track, const Car& car) {
    Expected<LogMatch> match = MatchLog(log, track);
    if (!match) {
        return match.error();
    }
    // Laps need the log to cover enough of one to be sure where it lies.
    const double driven = match.value().progress.back() - match.value().progress.front();
    if (log.positions && driven < match.value().roundLength / 2.0) {
        return Error{std::string(TooShort) + ": it covers " + MetresText(driven) +
                     ", less than half the lap (" + MetresText(match.value().roundLength) + ")"};
    }
    AnalysedLog analysed{*match, {}, {}};
    const std::vector<LogSample>& samples = log.samples;
    analysed.points.reserve(samples.size());
    // The match's progress is indexed like the samples, so it must have at least as many entries.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        analysed.points.push_back({samples[i].time - samples.front().time,
                                   analysed.match.progress[i], samples[i].speed,
                                   samples[i].engine});
    }
    analysed.run = SplitIntoLaps(analysed.points, analysed.match.roundLength, track, car);
    return analysed;
}

} // namespace korlan
