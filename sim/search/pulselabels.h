#pragma once

#include "energybound.h"
#include "lapstepper.h"
#include "planrules.h"
#include "pulsecost.h"
#include "stepplan.h"
#include "tailbounds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace korlan {

// A lap the label search finished, with the motor distance its runs of engine-on steps cost
// as one stretch each.
struct FinishedLap {
    std::int64_t motorDistance = 0;
    SteppedLap lap;
    double price = 0.0; // its cost: the motor distance, or the fuel its steps and starts burn
};

// What the label search minimises: the engine-on distance, or the fuel burned, whose cars are
// dropped once the fuel they have burned and the least the energy balance leaves them reaches
// the bound.
struct LabelPrice {
    PulseCost cost;
    const EnergyBound* energy = nullptr;
};

// How finely the label search tells cars apart: cars of one step whose distance and speed fall
// in the same cell, with as many pulses and the engine in the same state, are taken for one, and
// only the one with the least motor distance so far goes on.
struct LabelCells {
    double metres = 0.5;
    double speed = 0.02; // m/s
};

// The cells of the searches' label passes, coarse to fine: the coarse pass gives a bound that
// lets the finer one drop most of its cars.
constexpr std::array<LabelCells, 2> LabelPasses{LabelCells{8.0, 0.4}, LabelCells{4.0, 0.2}};

// Every lap with at most `mostPulses` runs of engine-on steps, step by step, keeping one car per
// cell (LabelCells): a quick search for plans with many pulses, not an exact one. Each car is
// stepped exactly, so a lap it finishes is a lap the plan drives. Runs whose motor distance
// reaches `bound`, and the final coasts and bursts that the tail bounds show cannot finish, are
// dropped; so are the cars of a step beyond the most it holds, those of most motor distance, and
// the search ends early on a lap too long for its memory. Gives the `keep` finished laps of least
// motor distance, least first; fewer when cancelled (`cancelled` then true).
std::vector<FinishedLap> SearchLabels(const LapStepper& stepper, const PlanRules& rules,
                                      const TailBounds& bounds, int mostPulses, std::int64_t bound,
                                      LabelCells cells, std::size_t keep,
                                      const std::atomic<bool>* cancel, bool& cancelled,
                                      std::uint64_t& steps,
                                      const std::function<void(double)>& report);

// The same search with its price: laps of `bound` or more are dropped, the `keep` finished laps
// of least price are given, least first.
std::vector<FinishedLap>
SearchLabels(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
             int mostPulses, double bound, LabelCells cells, std::size_t keep,
             const std::atomic<bool>* cancel, bool& cancelled, std::uint64_t& steps,
             const std::function<void(double)>& report, const LabelPrice& price);

// The same search, giving for each step on which laps finish the `keepPerStep` finished there of
// least motor distance: the quick side of a front of lap time against motor distance. By
// finishing step, each step's least first.
std::vector<FinishedLap>
SearchLabelsPerStep(const LapStepper& stepper, const PlanRules& rules, const TailBounds& bounds,
                    int mostPulses, std::int64_t bound, LabelCells cells, std::size_t keepPerStep,
                    const std::atomic<bool>* cancel, bool& cancelled, std::uint64_t& steps,
                    const std::function<void(double)>& report);

} // namespace korlan
