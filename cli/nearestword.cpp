/*
 * Suggests a known word for a mistyped one by an edit distance that counts inserts, deletes,
 * replacements and swaps of neighbouring characters.
 */
#include "nearestword.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace korlan::cli {

std::size_t EditDistance(std::string_view from, std::string_view to) {
    // Three rows of the classic table: before the previous, previous and current character.
    std::vector<std::size_t> older(to.size() + 1);
    std::vector<std::size_t> previous(to.size() + 1);
    std::vector<std::size_t> current(to.size() + 1);
    std::iota(previous.begin(), previous.end(), std::size_t{0});
    for (std::size_t i = 1; i <= from.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t replace = previous[j - 1] + (from[i - 1] == to[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
            // Example: "optimsie" against "optimise" costs one swap rather than two replacements.
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
                current[j] = std::min(current[j], older[j - 2] + 1);
            }
        }
        // The rotation leaves older holding row i-1 and previous row i, while current keeps a
        // stale row that the next pass overwrites; an empty from returns to.size().
        std::swap(older, previous);
        std::swap(previous, current);
    }
    return previous[to.size()];
}

std::optional<std::string_view> NearestWord(std::string_view word,
                                            std::span<const std::string_view> candidates) {
    constexpr std::size_t MostEdits = 3;
    std::optional<std::string_view> nearest;
    std::size_t best = MostEdits + 1;
    for (const std::string_view candidate : candidates) {
        const std::size_t distance = EditDistance(word, candidate);
        // Strict < keeps the first of equally near candidates, and the length test is against the
        // candidate: "rase" is one edit from "race", and 2 < 4, so it is accepted.
        if (distance < best && 2 * distance < candidate.size()) {
            nearest = candidate;
            best = distance;
        }
    }
    return nearest;
}

} // namespace korlan::cli
