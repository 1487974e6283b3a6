/*
 * Reads and writes pulse plans as comma-separated START-END fields. ParsePulsePlan stops at the
 * first field it cannot read and leaves the ordering and range rules to CheckedPulsePlan.
 * PulsePlanText writes the same form back without blanks.
 */
#include "pulseplantext.h"

#include "usertext.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <system_error>
#include <vector>

namespace korlan {

namespace {

std::string_view Trimmed(std::string_view text) {
    // Only spaces and tabs count as blanks.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int> WholeMetres(std::string_view text) {
    text = Trimmed(text);
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // from_chars accepts a minus sign but no plus sign or leading blank, so trimming comes first.
    // A stop short of the end rejects trailing text such as "12m", and values beyond int fail as
    // well.
    if (text.empty() || problem != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

Expected<PulsePlan> ParsePulsePlan(std::string_view text, int lapLimit) {
    std::vector<PulseStretch> stretches;
    std::string_view rest = text;
    for (;;) {
        // Without a comma, substr takes the rest, so the last field is read the same way. An empty
        // text or a trailing comma yields an empty field, which has no dash and is reported.
        const std::size_t comma = rest.find(',');
        const std::string_view field = Trimmed(rest.substr(0, comma));
        // The dash between the two ends: after the first character, which may be a minus sign.
        const std::size_t dash = field.find('-', 1);
        // For "-5-10" the dash is found at index 2, giving -5 and 10; CheckedPulsePlan then
        // rejects the start.
        const std::optional<int> start =
            dash == std::string_view::npos ? std::nullopt : WholeMetres(field.substr(0, dash));
        const std::optional<int> end =
            dash == std::string_view::npos ? std::nullopt : WholeMetres(field.substr(dash + 1));
        if (!start || !end) {
            return Error{"stretch " + std::to_string(stretches.size() + 1) + " " +
                         QuotedText(field) + " is not START-END in whole metres, as in " +
                         "\"0-83,629-1440\""};
        }
        stretches.push_back({*start, *end});
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return CheckedPulsePlan(stretches, lapLimit);
}

std::string PulsePlanText(const PulsePlan& plan) {
    std::string text;
    for (const PulseStretch& stretch : plan.stretches) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(stretch.start) + "-" + std::to_string(stretch.end);
    }
    return text;
}

} // namespace korlan
