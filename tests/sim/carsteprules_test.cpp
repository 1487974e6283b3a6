/*
 * Tests CheckCar's step rules, which refuse a car whose mass and power, rolling resistance or air
 * drag would make one simulation step overshoot. Parameterised cases check which field a refusal
 * names. LeastAverage then runs real laps on the default circuit to show that refused cars run
 * backwards and accepted ones never do. TopSpeed is checked against the force balance that the
 * messages quote.
 */
#include "carfile.h"
#include "carsteprules.h"
#include "lapsimulation.h"
#include "shippedcircuit.h"
#include "strategy.h"
#include "tracktables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korlan {
namespace {

struct StepCase {
    const char* name;
    Car car;
    // Only the start of the expected message is compared, since the rest quotes computed numbers.
    const char* refusal; // the start of the message; empty: accepted
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

// Starts from the default car and replaces four fields; defaults come from Car{}, so they follow
// any change to the default car.
Car With(double massKg, double powerW, double rollingN = Car{}.rollingResistanceN,
         double dragFactor = Car{}.airDragFactor) {
    Car car;
    car.massKg = massKg;
    car.enginePowerW = powerW;
    car.rollingResistanceN = rollingN;
    car.airDragFactor = dragFactor;
    return car;
}

const char* const PowerForMass = "fields mass_kg and engine_power_w: ";
const char* const Rolling = "field rolling_resistance_n: ";
const char* const Drag = "field air_drag_n_per_m2_s2: ";

class CarStepRules : public ::testing::TestWithParam<StepCase> {};

TEST_P(CarStepRules, AcceptRealCarsAndNameTheFieldOfOthers) {
    const StepCase& c = GetParam();
    const std::optional<Error> problem = CheckCar(c.car);
    if (std::string(c.refusal).empty()) {
        EXPECT_FALSE(problem.has_value()) << problem->message;
        return;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->message.starts_with(c.refusal)) << problem->message;
    EXPECT_EQ(problem->message.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, CarStepRules,
    ::testing::Values(StepCase{"DefaultCar", Car{}, ""},
                      StepCase{"Light300W", With(40.0, 300.0), ""},
                      StepCase{"Heavy150W", With(140.0, 150.0, 6.0), ""},
                      StepCase{"NoResistanceAtAll", With(80.0, 200.0, 0.0, 0.0), ""},
                      StepCase{"HeavyTruck", With(40000.0, 300000.0, 3000.0, 4.0), ""},
                      StepCase{"OneKilogram", With(1.0, 200.0), PowerForMass},
                      StepCase{"HalfAKilogram", With(0.5, 200.0), PowerForMass},
                      StepCase{"TwoKilograms", With(2.0, 200.0), PowerForMass},
                      StepCase{"GigawattEngine", With(80.0, 1e9), PowerForMass},
                      StepCase{"HugeRollingResistance", With(80.0, 200.0, 1e9), Rolling},
                      StepCase{"HugeAirDrag", With(80.0, 200.0, 4.0, 1e9), Drag}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(CarStepRules, MessageGivesTheLimit) {
    const std::optional<Error> light = CheckCar(With(1.0, 200.0));
    ASSERT_TRUE(light.has_value());
    EXPECT_EQ(light->message,
              "fields mass_kg and engine_power_w: 1 kg with 200 W goes from the standing start "
              "(0.458 m/s) to 432.8 m/s in one step, past its top speed of 19 m/s; the "
              "one-second step needs at least 23.3 kg for 200 W");
}

// The number a message gives as the limit of a field.
double LimitIn(const std::string& message, const std::string& before) {
    const std::size_t at = message.rfind(before);
    EXPECT_NE(at, std::string::npos) << message;
    return std::strtod(message.c_str() + at + before.size(), nullptr);
}

using test::DefaultCircuit;

// The least average of a few laps on the default circuit, from either start.
double LeastAverage(const Car& car) {
    // The circuit loads once per process; each call copies it so that the state of one car's laps
    // never carries into the next.
    static const std::unique_ptr<ModGlobal> circuit = DefaultCircuit();
    const auto state = std::make_unique<ModGlobal>(*circuit);
    // The slider maximum for this lap length serves as the limit for every lap.
    const int limit = SliderRangeFor(LapLength(*state)).value().maximum;
    double least = 1e300;
    // Five strategies, each with box 0 and 1, make ten laps; least starts at 1e300 so the first
    // lap always replaces it.
    for (const Strategy strategy :
         {Strategy::Metres(0, 0, 0), Strategy::Metres(1, 1, 1), Strategy::Metres(83, 629, 1440),
          Strategy::Metres(0, 2, 2914), Strategy::Metres(3289, 3289, 3289)}) {
        for (const int box : {0, 1}) {
            StoreStrategy(*state, strategy);
            SimulateLap(*state, box, limit, car);
            least = std::min(least, static_cast<double>(state->AverageSpeed));
        }
    }
    return least;
}

// The limit a message gives keeps that rule; the refused car itself runs backwards.
TEST(CarStepRules, LimitsKeepTheirRule) {
    struct Edge {
        Car refused;
        std::string before; // the text before the limit
        // Pointer to member, so one loop can set whichever field the edge's message limits.
        double Car::*field;
    };
    const std::vector<Edge> edges{
        {With(1.0, 200.0), "needs at least ", &Car::massKg},
        {With(80.0, 200.0, 1e9), "needs at most ", &Car::rollingResistanceN},
        {With(80.0, 200.0, 4.0, 1e9), "needs at most ", &Car::airDragFactor},
    };
    for (const Edge& edge : edges) {
        const std::optional<Error> problem = CheckCar(edge.refused);
        ASSERT_TRUE(problem.has_value());
        EXPECT_LT(LeastAverage(edge.refused), 0.0) << problem->message;
        Car atTheLimit = edge.refused;
        atTheLimit.*edge.field = LimitIn(problem->message, edge.before);
        const std::optional<Error> then = CheckCar(atTheLimit);
        const std::string field = problem->message.substr(0, problem->message.find(':'));
        EXPECT_TRUE(!then || !then->message.starts_with(field)) << then->message;
    }
}

// Over a grid of cars around the limits, every car the rules accept drives its laps forwards:
// no average below 0.
TEST(CarStepRules, AcceptedCarsNeverRunBackwards) {
    int accepted = 0;
    int refused = 0;
    for (const double mass : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 23.3, 25.0, 40.0, 80.0, 140.0, 1e3}) {
        for (const double power : {50.0, 150.0, 200.0, 300.0, 1e3, 1e4}) {
            for (const double rolling : {0.0, 4.0, 10.0, 18.3, 36.6, 1e3}) {
                for (const double drag : {0.0, 0.01795, 0.5, 2.0, 10.0}) {
                    const Car car = With(mass, power, rolling, drag);
                    if (CheckCar(car)) {
                        ++refused;
                        continue;
                    }
                    ++accepted;
                    EXPECT_GE(LeastAverage(car), 0.0)
                        << mass << " kg, " << power << " W, " << rolling << " N, " << drag;
                }
            }
        }
    }
    EXPECT_GT(accepted, 300);
    EXPECT_GT(refused, 300);
}

// At the top speed, the push P / v equals rolling resistance plus drag times v². With neither
// resistance nor drag there is no balance point, so TopSpeed returns no value.
TEST(CarStepRules, TopSpeedMeetsThePush) {
    const std::optional<double> top = TopSpeed(Car{});
    ASSERT_TRUE(top.has_value());
    const Car car;
    EXPECT_NEAR(car.enginePowerW / *top, car.rollingResistanceN + car.airDragFactor * *top * *top,
                1e-9);
    EXPECT_FALSE(TopSpeed(With(80.0, 200.0, 0.0, 0.0)).has_value());
}

} // namespace
} // namespace korlan
