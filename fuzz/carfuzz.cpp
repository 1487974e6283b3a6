// Feeds arbitrary bytes to the car file reader, and every car it accepts to the lap, its
// figures and the trade-off front of a short lap, checking what must hold for any car. A
// broken rule aborts with one line saying which, so libFuzzer keeps the input.

#include "carfile.h"
#include "coastbound.h"
#include "exhaustive.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "modglobal.h"
#include "tracktables.h"
#include "tradeoff.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korlan {
namespace {

void Require(bool holds, const std::string& rule) {
    if (!holds) {
        std::cerr << "korlan_car_fuzz: broken: " << rule << std::endl;
        std::abort();
    }
}

// 12 m over a dip and a rise: slopes both ways, short enough to try every strategy.
const ModGlobal& ShortLap() {
    static const std::unique_ptr<ModGlobal> state = [] {
        auto built = std::make_unique<ModGlobal>();
        for (int k = 1; k <= PointCount; ++k) {
            const double x = 12.0 * (k - 1) / (PointCount - 1);
            built->Circuit(k, 1) = x;
            built->Circuit(k, 3) = 0.3 * std::sin(x / 2.0);
        }
        CreateTables(*built);
        return built;
    }();
    return *state;
}

// The lap of every strategy of the short lap, for the front and the stepper.
void CheckLaps(const Car& car, int firstLapBox, int lapLimit) {
    auto state = std::make_unique<ModGlobal>(ShortLap());
    const LapStepper stepper(ShortLap(), firstLapBox, lapLimit, RunConditions{}, car);
    const CoastBound bound(ShortLap(), car, lapLimit);
    std::map<int, std::int32_t> leastByLapTime;
    for (int d1 = 0; d1 <= lapLimit; ++d1) {
        for (int a2 = d1; a2 <= lapLimit; ++a2) {
            for (int d2 = a2; d2 <= lapLimit; ++d2) {
                StoreStrategy(*state, Strategy::Metres(d1, a2, d2));
                const LapRun run = SimulateLap(*state, firstLapBox, lapLimit, car);
                Require(run.steps >= 2 && run.steps <= StepCount, "a lap takes 1 to 999 steps");
                const LapFigureValues figures = LapFigures(*state, car);
                Require(std::isnan(figures.fuel) || figures.fuel >= 0.0, "fuel is not negative");

                // The stepper repeats the lap, and no coast beats the bound from any state.
                CarState at = stepper.Start();
                StepOutcome outcome = StepOutcome::Going;
                std::vector<CarState> coastStates;
                while (outcome == StepOutcome::Going) {
                    const double d = at.d + at.speed;
                    const bool engineOn = EngineOn(d, d1, a2, d2);
                    if (!engineOn) {
                        coastStates.push_back(at);
                    }
                    outcome = stepper.Step(at, engineOn);
                }
                Require(at.n == run.steps && (at.d == run.distance || std::isnan(at.d)),
                        "the stepper repeats SimulateLap");
                const bool finished = !run.stalled && !run.stepLimitReached;
                Require((outcome == StepOutcome::Finished) == finished,
                        "the stepper finishes exactly the laps SimulateLap finishes");
                if (!finished) {
                    continue;
                }
                // From where the engine last stopped (the last step never runs it), the lap
                // coasts home.
                if (!coastStates.empty()) {
                    std::size_t last = coastStates.size() - 1;
                    while (last > 0 && coastStates[last - 1].n + 1 == coastStates[last].n) {
                        --last;
                    }
                    for (std::size_t i = last; i < coastStates.size(); ++i) {
                        Require(bound.LeastLapTime(coastStates[i]) <= run.steps - 1,
                                "no coast beats the coasting bound");
                    }
                }
                const int lapTime = run.steps - 1;
                const std::int32_t motorDistance = state->MotorDistance;
                // The front offers only plans a car can drive.
                const Strategy strategy = Strategy::Metres(d1, a2, d2);
                if (!test::KeepsPlanRules(TraceLap(*state, strategy, firstLapBox, lapLimit, car),
                                          strategy, firstLapBox, car)) {
                    continue;
                }
                const auto known = leastByLapTime.find(lapTime);
                if (known == leastByLapTime.end() || motorDistance < known->second) {
                    leastByLapTime[lapTime] = motorDistance;
                }
            }
        }
    }

    std::vector<std::pair<int, std::int32_t>> expected;
    for (const auto& [lapTime, motorDistance] : leastByLapTime) {
        if (expected.empty() || motorDistance < expected.back().second) {
            expected.emplace_back(lapTime, motorDistance);
        }
    }
    SearchControl control;
    control.threads = 1;
    const TradeOffFront front =
        ComputeFront(ShortLap(), lapLimit, {firstLapBox, 0.0, car}, control);
    Require(front.points.size() == expected.size(), "the front has every Pareto-optimal pair");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Require(front.points[i].lapTime == expected[i].first &&
                    front.points[i].motorDistance == expected[i].second,
                "the front's pairs are those of every strategy");
    }
}

} // namespace
} // namespace korlan

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korlan;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT: bytes
    const Expected<Car> car = ParseCarJson(bytes, "fuzz.json");
    if (!car) {
        const std::string& message = car.error().message;
        Require(message.starts_with("fuzz.json: ") &&
                    message.find_first_of("\r\n") == std::string::npos,
                "a refusal is one line naming the file: " + message);
        return 0;
    }
    Require(!CheckCar(*car).has_value(), "an accepted car keeps every rule");
    const std::string text = CarJson(*car);
    const Expected<Car> again = ParseCarJson(text, "again.json");
    Require(again.ok() && *again == *car, "a written car reads back the same");
    Require(CarJson(*again) == text, "a car is always written the same way");
    // A lap limit of 4 to 11 m from the input's first byte: few strategies, any car.
    const int lapLimit = 4 + (size == 0 ? 0 : static_cast<unsigned char>(bytes[0]) % 8);
    for (const int firstLapBox : {1, 0}) {
        CheckLaps(*car, firstLapBox, lapLimit);
    }
    return 0;
}
