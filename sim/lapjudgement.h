#pragma once

#include "car.h"
#include "laptrace.h"
#include "pulseplan.h"
#include "strategy.h"

#include <string>

namespace korlan {

// What the one-second step makes of a lap that a real car could not drive as the figures say.
enum class LapFault {
    None,
    // A standing start leaves the line with the engine off.
    OffAtStandingStart,
    // The engine starts, after the first step, below the car's engine start speed: the step
    // pushes with P / v for a whole second.
    StartsTooSlow,
    // An engine-on stretch shorter than the step in which the engine first runs in it: the
    // engine runs that whole second while the lap counts only the stretch.
    StretchShorterThanStep,
    // The engine is off between the two stretches for less than the step that follows: the
    // lap counts a pause that the step does not make.
    PauseShorterThanStep,
};

// One lap judged: whether it reaches the line, and the first fault of the kind above.
struct LapJudgement {
    bool finishes = true;
    bool stalled = false;     // the speed fell to 0 or below
    double stopDistance = 0.; // where the car stops or gives up, metres (when it does not finish)
    int steps = 0;            // N of the run

    LapFault fault = LapFault::None;
    double where = 0.0;       // metres: where the fault is
    double speedKmh = 0.0;    // StartsTooSlow: the speed entering the step the engine starts in
    double stretchMetres = 0; // StretchShorterThanStep: the stretch; PauseShorterThanStep: pause
    double stepMetres = 0.0;  // the step the stretch or pause is measured against

    [[nodiscard]] bool breaksARule() const { return fault != LapFault::None; }
};

// Judges the lap `trace` holds, run with `strategy` on a first lap (`firstLapBox` 1) or a flying
// one, by `car`. When several faults occur the one named is the first of: StartsTooSlow,
// StretchShorterThanStep, PauseShorterThanStep, OffAtStandingStart.
LapJudgement JudgeLap(const LapTrace& trace, const Strategy& strategy, int firstLapBox,
                      const Car& car);

// Traces the lap of `strategy` (TraceLap, which leaves `track` as it is) and judges it.
LapJudgement JudgeLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox,
                      int lapLimit, const Car& car);

// The same judgement of a pulse plan's lap: each of its stretches at least the step the engine
// first runs in it, each pause at least the step that starts the next stretch.
LapJudgement JudgeLap(const LapTrace& trace, const PulsePlan& plan, int firstLapBox,
                      const Car& car);
LapJudgement JudgeLap(const ModGlobal& track, const PulsePlan& plan, int firstLapBox, int lapLimit,
                      const Car& car);

// The note for a lap with a fault, one line ("The engine starts at 0.7 km/h here; the model
// overstates its push below 12 km/h"); empty when there is none.
std::string LapNoteText(const LapJudgement& judgement, const Car& car);

// For a lap that does not finish, one line: "The car stops at 995 m: this strategy does not
// finish the lap"; empty for a lap that finishes.
std::string LapStopText(const LapJudgement& judgement);

// What a summary shows for a lap that does not finish, in place of an average speed:
// "stopped at 995 m" (or "not at the line after N s" for a lap given up at the step table's end).
std::string LapStoppedText(const LapJudgement& judgement);

} // namespace korlan
