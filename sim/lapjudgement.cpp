#include "lapjudgement.h"

#include "planrules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace korlan {

namespace {

// Figures in a note are cut, never rounded, like every caption of the window: "0.7 km/h" for
// 0.79 km/h, so a note never claims a speed the car did not go below.
std::string OneDecimal(double value) {
    const double cut = std::floor(value * 10.0) / 10.0;
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), cut,
                                      std::chars_format::fixed, 1);
    std::string text(buffer.data(), result.ptr);
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    return text;
}

std::string WholeMetres(double metres) {
    return std::to_string(std::llround(metres));
}

// A car field as the car file writes it: the shortest text that reads back the same.
std::string Shortest(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

// An engine-on stretch of the strategy: [from, to) metres.
struct Stretch {
    double from = 0.0;
    double to = 0.0;
    [[nodiscard]] bool holds(double d) const { return from <= d && d < to; }
    [[nodiscard]] double length() const { return to - from; }
};

// The first step whose engine runs in `stretch`: index into trace.steps (the step that ends
// there), none when every step passes it by.
std::optional<std::size_t> FirstStepIn(const std::vector<LapTraceStep>& steps,
                                       const Stretch& stretch) {
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (steps[i].engineOn && stretch.holds(steps[i].distance)) {
            return i;
        }
    }
    return std::nullopt;
}

// The step from steps[i - 1] to steps[i] is as long as the speed entering it (one second).
double StepLength(const std::vector<LapTraceStep>& steps, std::size_t i) {
    return steps[i - 1].speed;
}

bool FindSlowStart(const std::vector<LapTraceStep>& steps, const Car& car,
                   LapJudgement& judgement) {
    // steps[1] is the first step driven; a start from there on is a start after the first.
    for (std::size_t i = 2; i < steps.size(); ++i) {
        if (steps[i].engineOn && !steps[i - 1].engineOn) {
            const double entering = steps[i - 1].speed * 3.6;
            if (entering < car.engineStartSpeedKmh) {
                judgement.fault = LapFault::StartsTooSlow;
                judgement.where = steps[i - 1].distance;
                judgement.speedKmh = entering;
                return true;
            }
        }
    }
    return false;
}

bool FindShortStretch(const std::vector<LapTraceStep>& steps, const std::vector<Stretch>& stretches,
                      LapJudgement& judgement) {
    for (const Stretch& stretch : stretches) {
        const std::optional<std::size_t> first = FirstStepIn(steps, stretch);
        if (first && ShorterThanItsStep(stretch.length(), StepLength(steps, *first))) {
            judgement.fault = LapFault::StretchShorterThanStep;
            judgement.where = stretch.from;
            judgement.stretchMetres = stretch.length();
            judgement.stepMetres = StepLength(steps, *first);
            return true;
        }
    }
    return false;
}

// A pause between two stretches must be at least the step in which the engine first runs in
// the second one, as the searches keep it; a pause of 0 m joins them into one stretch, counted
// honestly.
bool FindShortPause(const std::vector<LapTraceStep>& steps, const Stretch& first,
                    const Stretch& second, LapJudgement& judgement) {
    const double pause = second.from - first.to;
    if (first.length() <= 0.0 || second.length() <= 0.0 || pause <= 0.0) {
        return false;
    }
    const std::optional<std::size_t> start = FirstStepIn(steps, second);
    if (start && ShorterThanItsStep(pause, StepLength(steps, *start))) {
        judgement.fault = LapFault::PauseShorterThanStep;
        judgement.where = first.to;
        judgement.stretchMetres = pause;
        judgement.stepMetres = StepLength(steps, *start);
        return true;
    }
    return false;
}

// Whether and where the lap of `trace` ends.
LapJudgement Ending(const LapTrace& trace) {
    LapJudgement judgement;
    judgement.steps = trace.run.steps;
    judgement.stalled = trace.run.stalled;
    judgement.finishes = !trace.run.stalled && !trace.run.stepLimitReached;
    if (!judgement.finishes) {
        judgement.stopDistance = trace.run.distance;
    }
    return judgement;
}

} // namespace

LapJudgement JudgeLap(const LapTrace& trace, const Strategy& strategy, int firstLapBox,
                      const Car& car) {
    LapJudgement judgement = Ending(trace);
    const std::vector<LapTraceStep>& steps = trace.steps;
    if (steps.size() < 2) {
        return judgement;
    }

    // The engine runs where d < D1 or A2 <= d < D2 (A2 below D1 starts the second at D1).
    const Stretch first{0.0, static_cast<double>(std::max<int>(strategy.deactivation1, 0))};
    const Stretch second{std::max<double>(strategy.activation2, first.to),
                         static_cast<double>(strategy.deactivation2)};
    std::vector<Stretch> stretches;
    for (const Stretch& stretch : {first, second}) {
        if (stretch.length() > 0.0) {
            stretches.push_back(stretch);
        }
    }

    if (FindSlowStart(steps, car, judgement) || FindShortStretch(steps, stretches, judgement) ||
        FindShortPause(steps, first, second, judgement)) {
        return judgement;
    }
    if (firstLapBox == 1 && !steps[1].engineOn) {
        judgement.fault = LapFault::OffAtStandingStart;
        judgement.where = 0.0;
    }
    return judgement;
}

LapJudgement JudgeLap(const ModGlobal& track, const Strategy& strategy, int firstLapBox,
                      int lapLimit, const Car& car) {
    return JudgeLap(TraceLap(track, strategy, firstLapBox, lapLimit, car), strategy, firstLapBox,
                    car);
}

LapJudgement JudgeLap(const LapTrace& trace, const PulsePlan& plan, int firstLapBox,
                      const Car& car) {
    LapJudgement judgement = Ending(trace);
    const std::vector<LapTraceStep>& steps = trace.steps;
    if (steps.size() < 2) {
        return judgement;
    }
    std::vector<Stretch> stretches;
    for (const PulseStretch& stretch : plan.stretches) {
        stretches.push_back({static_cast<double>(stretch.start), static_cast<double>(stretch.end)});
    }
    if (FindSlowStart(steps, car, judgement) || FindShortStretch(steps, stretches, judgement)) {
        return judgement;
    }
    for (std::size_t i = 1; i < stretches.size(); ++i) {
        if (FindShortPause(steps, stretches[i - 1], stretches[i], judgement)) {
            return judgement;
        }
    }
    if (firstLapBox == 1 && !steps[1].engineOn) {
        judgement.fault = LapFault::OffAtStandingStart;
        judgement.where = 0.0;
    }
    return judgement;
}

LapJudgement JudgeLap(const ModGlobal& track, const PulsePlan& plan, int firstLapBox, int lapLimit,
                      const Car& car) {
    return JudgeLap(TraceLap(track, plan, firstLapBox, lapLimit, car), plan, firstLapBox, car);
}

std::string LapNoteText(const LapJudgement& judgement, const Car& car) {
    switch (judgement.fault) {
    case LapFault::None:
        return {};
    case LapFault::OffAtStandingStart:
        return "The engine is off as the car leaves the line; a standing start needs it on";
    case LapFault::StartsTooSlow:
        return "The engine starts at " + OneDecimal(judgement.speedKmh) +
               " km/h here; the model overstates its push below " +
               Shortest(car.engineStartSpeedKmh) + " km/h";
    case LapFault::StretchShorterThanStep:
        return "The engine runs " + OneDecimal(judgement.stretchMetres) + " m at " +
               WholeMetres(judgement.where) + " m within a " + OneDecimal(judgement.stepMetres) +
               " m step; the model counts " + OneDecimal(judgement.stretchMetres) +
               " m for a whole second";
    case LapFault::PauseShorterThanStep:
        return "The engine stops " + OneDecimal(judgement.stretchMetres) + " m at " +
               WholeMetres(judgement.where) + " m within a " + OneDecimal(judgement.stepMetres) +
               " m step; the model counts a pause it never makes";
    }
    return {};
}

std::string LapStopText(const LapJudgement& judgement) {
    if (judgement.finishes) {
        return {};
    }
    if (judgement.stalled) {
        return "The car stops at " + WholeMetres(judgement.stopDistance) +
               " m: this strategy does not finish the lap";
    }
    return "The car is still short of the line at " + WholeMetres(judgement.stopDistance) +
           " m after " + std::to_string(judgement.steps - 1) +
           " s: this strategy does not finish the lap";
}

std::string LapStoppedText(const LapJudgement& judgement) {
    if (judgement.finishes) {
        return {};
    }
    if (judgement.stalled) {
        return "stopped at " + WholeMetres(judgement.stopDistance) + " m";
    }
    return "not at the line after " + std::to_string(judgement.steps - 1) + " s";
}

} // namespace korlan
