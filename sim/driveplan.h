#pragma once

#include "modglobal.h"
#include "raceplan.h"
#include "searchcontrol.h"
#include "tradeoff.h"

#include <vector>

namespace korlan {

// The grid of crossing speeds of the race as one drive: cells of 1/8 m/s (0.45 km/h).
inline constexpr double DriveCellsPerMs = 8.0;

// The race as one drive with the least fuel burned (then fewer starts, less engine-on distance,
// the shorter race), its laps taken from `first` (standing start) and from the `flying` fronts
// (any crossing speeds). A dynamic programme over the laps: every candidate lap is driven from
// each race so far exactly where that race crossed the line; of the races that cross in one cell
// of `cellsPerMs` cells a m/s with the same engine state, only those that no other matches or
// beats in time (all times that leave room for any further laps count alike), fuel, starts and
// engine-on distance go on. With `cellsPerMs` 0 a cell is one exact speed, and the programme is
// exact: the best of every sequence of the candidate laps. The best races found are driven end to
// end again, as is `today` (a plan of the same laps, in its order); the best of these drives is
// the answer, its totals those of the drive. Not feasible when no drive keeps every rule and the
// time limit. `pulses`: the laps are pulse plans.
[[nodiscard]] RacePlan PlanDrive(const ModGlobal& track, int lapLimit, const TradeOffFront& first,
                                 const std::vector<TradeOffFront>& flying, bool pulses,
                                 const RaceRequest& request, const RacePlan& today,
                                 double cellsPerMs = DriveCellsPerMs);

// PlanDrive over a front of flying laps of three-point strategies (as pulse plans when `pulses`)
// from the slowest crossing of `today` driven as one race (that very speed: a lap tuned to the
// minimum speed may break it from a start a little slower), with
// the laps of that drive and, for pulse plans, the `flying` fronts; then again from the slowest
// crossing of that answer, with its laps, as long as this makes the answer better (two such
// fronts at most). When these give no drive that keeps every rule and the time limit, a drive
// whose every lap comes from a front of its very crossing (the least fuel that keeps an even
// pace), and the programme again with its laps. The answer is never worse than `today` driven as
// one race. Stopped by the control, the answer so far.
[[nodiscard]] RacePlan PlanDriveAtCrossings(const ModGlobal& track, int lapLimit,
                                            const TradeOffFront& first,
                                            const std::vector<TradeOffFront>& flying, bool pulses,
                                            const RaceRequest& request, const RacePlan& today,
                                            const SearchControl& control = {});

// The lowest speed (m/s) at which a flying lap of `plan` crosses its start line, as far as the
// plan was driven; the car's flying speed when not even its first lap was.
[[nodiscard]] double SlowestCrossing(const RacePlan& plan, const RaceRequest& request);

} // namespace korlan
