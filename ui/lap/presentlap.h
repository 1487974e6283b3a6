#pragma once

#include "car.h"
#include "lapfigures.h"
#include "lapjudgement.h"
#include "loggedrunview.h"
#include "modglobal.h"
#include "pulseplan.h"
#include "racerules.h"
#include "strategy.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace korlan {

// What a simulation of the strategy window ran with.
struct LapInputs {
    Strategy strategy;
    int firstLapBox = 1;
    int lapLimit = 0;

    friend bool operator==(const LapInputs&, const LapInputs&) = default;
};

// The lap the strategy window shows, as its menus, exports and dialogs are handed it.
struct PresentLap {
    const ModGlobal* track = nullptr; // the circuit, its tables and what the last run left
    std::filesystem::path circuitFile;
    Car car;
    Strategy strategy;   // where the sliders stand
    int firstLapBox = 1; // the "First Lap" box as it stands: the kind of the next lap
    int lapLimit = 0;    // the lap in whole metres, the sliders' range
    // What the chart and the figures show; none before the first run on the circuit.
    std::optional<LapInputs> lastRun;
    LapFigureValues figures; // the four figures the window shows
    // What the last run makes of the rules a real car keeps, and where it stops.
    std::optional<LapJudgement> judgement;
    RaceSettings race; // the race of the window's plan, where the searches' limits start
    // The logged run laid over the plan, if one is open: the exports show its lap beside it.
    std::shared_ptr<const LoggedRunView> loggedRun;
    // The pulse plan the lap runs in place of the strategy, for a sheet or lap data of one;
    // the window's own lap never has one.
    std::optional<PulsePlan> pulses;
};

// Asks the window for its present lap, as it is at the moment of asking.
using PresentLapSource = std::function<PresentLap()>;

// The lap limit of a circuit: its length in whole metres, the range the sliders take.
int LapLimitOf(const ModGlobal& track);

// The lap the strategy window shows once started on the circuit loaded in `track` and set to
// `strategy` with the "First Lap" box at `firstLapBox`: one simulation from the fresh start,
// which `track` keeps, and its figures.
PresentLap FreshLap(ModGlobal& track, std::filesystem::path circuitFile, const Car& car,
                    const Strategy& strategy, int firstLapBox);

// The same of a pulse plan: the lap `plan` runs, which `track` keeps, and its figures.
PresentLap FreshLap(ModGlobal& track, std::filesystem::path circuitFile, const Car& car,
                    const PulsePlan& plan, int firstLapBox);

// Whether `target` is a strategy the window's sliders can take.
[[nodiscard]] bool FitsTheSliders(const PresentLap& lap, const Strategy& target);

} // namespace korlan
