#include "trackpositions.h"

namespace korlan {

namespace {

constexpr double TwipsPerMetre = 7.0;
constexpr double PlanBaseline = 5000.0; // twips from the top to the circuit's y = 0
constexpr double BaseHeight = 8.2;      // metres; points at this height are not lifted

double PlanX(const ModGlobal& state, int point) {
    return state.Circuit(point, 1) * TwipsPerMetre;
}

double PlanY(const ModGlobal& state, int point) {
    return PlanBaseline - state.Circuit(point, 2) * TwipsPerMetre;
}

double Height(const ModGlobal& state, int point) {
    return state.Circuit(point, 3);
}

TwipPoint Handed(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

} // namespace

TwipPoint PlanPosition(const ModGlobal& state, int point) {
    return Handed(PlanX(state, point), PlanY(state, point));
}

TwipPoint RaisedPosition(const ModGlobal& state, int point) {
    return Handed(PlanX(state, point),
                  PlanY(state, point) - (Height(state, point) - BaseHeight) * 100.0);
}

TwipPoint TracedPosition(const ModGlobal& state, int point) {
    return Handed(PlanX(state, point),
                  PlanY(state, point) - (Height(state, point) - BaseHeight) * 10.0 * 10.0);
}

} // namespace korlan
