/*
 * Stores a moved strategy slider's distance in the shared state and pushes the other two distances
 * so the three stay in driving order, handing each pushed slider to a callback that on the window
 * runs that slider's own change event.
 */
#include "strategyorder.h"

#include <cstdint>

namespace korlan {

namespace {

std::int16_t Metres(int value) {
    return static_cast<std::int16_t>(value);
}

} // namespace

void StoreAndPush(ModGlobal& s, StrategySlider slider, int value, const PushSlider& push) {
    using enum StrategySlider;
    switch (slider) {
    case Deactivation1:
        s.Deactivation1 = Metres(value);
        // The second rule reads Deactivation2 after the first push, so if that push's nested event
        // has already raised it, no second push follows; with Activation2 300, Deactivation2 400
        // and a value of 500, the window pushes only Activation2.
        if (s.Deactivation1 > s.Activation2) {
            s.Activation2 = s.Deactivation1;
            push(Activation2, s.Deactivation1);
        }
        if (s.Deactivation1 > s.Deactivation2) {
            s.Deactivation2 = s.Deactivation1;
            push(Deactivation2, s.Deactivation1);
        }
        break;
    case Activation2:
        s.Activation2 = Metres(value);
        if (s.Activation2 < s.Deactivation1) {
            s.Deactivation1 = s.Activation2;
            push(Deactivation1, s.Activation2);
        }
        if (s.Activation2 > s.Deactivation2) {
            s.Deactivation2 = s.Activation2;
            push(Deactivation2, s.Activation2);
        }
        break;
    case Deactivation2:
        s.Deactivation2 = Metres(value);
        if (s.Deactivation2 < s.Activation2) {
            s.Activation2 = s.Deactivation2;
            push(Activation2, s.Deactivation2);
        }
        if (s.Deactivation2 < s.Deactivation1) {
            s.Deactivation1 = s.Deactivation2;
            push(Deactivation1, s.Deactivation2);
        }
        break;
    }
}

} // namespace korlan
