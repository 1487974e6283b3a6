#pragma once

#include "car.h"
#include "modglobal.h"
#include "plancircuit.h"
#include "planfile.h"
#include "presentlap.h"

#include <QString>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korlan {

// A circuit as the window opened it: its file, the copy a plan's circuit is read from (kept for
// as long as anything refers to it), its tables as read, before any lap ran on them, and the
// file's text they were read from, which a saved plan holds.
struct OpenedCircuit {
    std::filesystem::path path;
    std::optional<PlanCircuitFile> planCopy;
    ModGlobal tables;
    std::string text;
};

// The plan file the window holds (none: an empty path and name) and the plan as opened or saved
// last, which "*" in the caption is about. Saving changes it for every step of the history that
// holds it: undo takes back changes of the work, not where it was saved.
struct PlanHolding {
    QString path;
    std::string name;
    std::optional<Plan> saved;
};

// Everything the strategy window's picture and figures follow from, as undo and recovery bring
// it back: the circuit, the car, the lap shown (none on a fresh start), the "First Lap" box as it
// stands (a box ticked after the lap ran changes only the next lap), the captions under the
// sliders, and the plan the window holds with its race.
struct WindowWork {
    std::shared_ptr<const OpenedCircuit> circuit;
    Car car;
    std::optional<LapInputs> lap;
    int firstLapBox = 1;
    std::array<QString, 3> kilometreCaptions;
    std::shared_ptr<PlanHolding> plan;
    RaceSettings race;

    friend bool operator==(const WindowWork&, const WindowWork&) = default;
};

} // namespace korlan
