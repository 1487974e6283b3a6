#pragma once

#include "lapstart.h"
#include "modglobal.h"
#include "raceplan.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korlan {

// A lap of a race driven from `start` under its plan (`lap.pulses` when `pulses`, else
// `lap.strategy`): lap 1 (`first`) from the car's standing start, the others flying. The lap as
// driven: its time, speeds, engine-on seconds, starts and fuel burned from its own steps; its
// motor distance and fuel figure are its plan's. None when it does not count as the searches
// judge their laps: it stalls or misses the line, breaks the minimum speed once reached, or a
// plan rule.
[[nodiscard]] std::optional<RaceLap> DriveRaceLap(const ModGlobal& track, int lapLimit,
                                                  const RaceLap& lap, bool pulses, bool first,
                                                  LapStart start, const RaceRequest& request);

// Where the next lap starts once `lap` has been driven.
[[nodiscard]] inline LapStart NextStart(const RaceLap& lap) {
    return {lap.endSpeed, lap.endsEngineOn};
}

// The race of these laps, in this order, driven as one drive: each lap after the first starts
// where the lap before ended. Not feasible when a lap does not count or the race misses its time
// limit; the laps driven so far are kept.
[[nodiscard]] RacePlan DriveRace(const ModGlobal& track, int lapLimit,
                                 const std::vector<RaceLap>& laps, bool pulses,
                                 const RaceRequest& request);

// The laps of a plan in driving order: the first, then each group's laps in turn.
[[nodiscard]] std::vector<RaceLap> LapsOf(const RacePlan& plan);

// Whether race `a` burns less fuel than race `b`: then fewer starts, then less engine-on
// distance, then the shorter race. A race that is not feasible comes last.
[[nodiscard]] bool BurnsLess(const RacePlan& a, const RacePlan& b);

} // namespace korlan
