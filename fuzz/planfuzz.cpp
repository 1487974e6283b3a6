// Feeds arbitrary bytes to the plan file reader, and every plan it accepts to its writer and to
// the lap it describes, checking what must hold for any plan. A broken rule aborts with one line
// saying which, so libFuzzer keeps the input.

#include "lapfigures.h"
#include "lapsimulation.h"
#include "modglobal.h"
#include "planfile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Require(bool holds, const std::string& rule) {
    if (!holds) {
        std::cerr << "korlan_plan_fuzz: broken: " << rule << std::endl;
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korlan;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT: bytes
    const Expected<Plan> plan = ParsePlanJson(bytes, "fuzz.korlan", "fuzz");
    if (!plan) {
        const std::string& message = plan.error().message;
        Require(message.starts_with("fuzz.korlan: ") &&
                    message.find_first_of("\r\n") == std::string::npos,
                "a refusal is one line naming the file: " + message);
        return 0;
    }
    const std::optional<Error> broken = CheckPlan(*plan);
    Require(!broken, "an accepted plan keeps every rule: " + (broken ? broken->message : ""));
    const std::string text = PlanJson(*plan);
    const Expected<Plan> again = ParsePlanJson(text, "again.korlan", "other");
    Require(again.ok() && *again == *plan, "a written plan reads back the same");
    Require(PlanJson(*again) == text, "a plan is always written the same way");

    // The plan's own lap runs to an end, whatever it is.
    auto state = std::make_unique<ModGlobal>();
    const Expected<std::int16_t> lapLimit = LoadPlanLap(*plan, *state);
    Require(lapLimit.ok(), "an accepted plan's circuit loads");
    StoreStrategy(*state, plan.value().strategy);
    const LapRun run =
        SimulateLap(*state, plan.value().firstLap ? 1 : 0, *lapLimit, plan.value().car);
    Require(run.steps >= 1 && run.steps <= StepCount, "a lap takes at most 999 steps");
    const LapFigureValues figures = LapFigures(*state, plan.value().car);
    Require(std::isnan(figures.fuel) || figures.fuel >= 0.0, "fuel is not negative");
    return 0;
}
