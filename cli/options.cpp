/*
 * Turns the text after one command-line option into a checked value or an Error whose message
 * starts with "command: option", so callers can print it unchanged. Numbers are read with
 * std::from_chars, which takes no leading plus sign or blanks, and the whole text must be used up.
 * Pulses and objectives match their keywords exactly before anything else. LoadCar picks the
 * default car or reads a car file.
 */
#include "options.h"

#include "carfile.h"
#include "pulsegap.h"
#include "usertext.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

namespace korlan::cli {

Expected<double> SpeedValue(std::string_view command, const std::string& option,
                            const std::string& text) {
    // Built once because both refusals below start with the same words.
    const std::string prefix = std::string(command) + ": " + option;
    double value = 0.0;
    // A pointer one past the last character, so "stop != end" catches trailing text: "30km" parses
    // 30 but stops at 'k' and is refused.
    const char* end = std::to_address(text.end());
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // std::from_chars accepts "inf" and "nan" for a double, so isfinite is what refuses them.
    if (text.empty() || problem != std::errc() || stop != end || !std::isfinite(value)) {
        return Error{prefix + " needs a speed in km/h, not " + QuotedText(text)};
    }
    if (value < 0.0) {
        return Error{prefix + " must be 0 or more, not " + QuotedText(text)};
    }
    // "-0" passes the check above, since -0.0 < 0.0 is false; adding +0.0 gives +0.0, so it prints
    // as 0.
    return value + 0.0; // -0 reads as 0
}

Expected<int> WholeValue(std::string_view command, const std::string& option,
                         const std::string& text, int least, int most, std::string_view what) {
    int value = 0;
    const char* end = std::to_address(text.end());
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // Both bounds are inclusive; a number too big for int sets problem to result_out_of_range and
    // gets the same message. With 1..1000, "0" and "1001" are refused.
    if (text.empty() || problem != std::errc() || stop != end || value < least || value > most) {
        return Error{std::string(command) + ": " + option + " needs " + std::string(what) +
                     " from " + std::to_string(least) + " to " + std::to_string(most) + ", not " +
                     QuotedText(text)};
    }
    return value;
}

Expected<int> PulsesValue(std::string_view command, const std::string& text) {
    // Exact, case-sensitive match; AutomaticPulses is also the largest number accepted below, so
    // "auto" equals giving that number.
    if (text == "auto") {
        return AutomaticPulses;
    }
    return WholeValue(command, "--pulses", text, 1, AutomaticPulses,
                      "\"auto\" or a whole number of pulses");
}

Expected<Objective> ObjectiveValue(std::string_view command, const std::string& text) {
    if (text == "burned") {
        return Objective::Burned;
    }
    if (text == "figure") {
        return Objective::Figure;
    }
    return Error{std::string(command) + R"(: --objective needs "burned" or "figure", not )" +
                 QuotedText(text)};
}

// Without --car the default-constructed Car; a failed read of the file passes its Error through.
Expected<Car> LoadCar(const std::optional<std::string>& file) {
    if (!file) {
        return Car{};
    }
    return ReadCarFile(*file);
}

} // namespace korlan::cli
