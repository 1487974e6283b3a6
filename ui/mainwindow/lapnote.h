#pragma once

#include "car.h"
#include "lapjudgement.h"

#include <QString>

#include <optional>

namespace korlan::toolkit {
class FormWindow;
class Label;
} // namespace korlan::toolkit

namespace korlan {

// What the window and its exports say about a lap a real car could not drive as its figures
// claim: where the car stops, or else the first rule the lap breaks. Empty for a lap that
// finishes and breaks none.
QString LapNote(const LapJudgement& judgement, const Car& car);

// The note's label, in the free strip between the title and the chart, right across the window;
// hidden until a lap needs a note.
toolkit::Label* AddLapNote(toolkit::FormWindow& window);

// Shows the note of the lap, or hides the label (no lap, or nothing to say).
void ShowLapNote(toolkit::Label& label, const std::optional<LapJudgement>& judgement,
                 const Car& car);

} // namespace korlan
