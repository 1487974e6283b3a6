#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace korlan::cli {

// The edits (insert, delete, replace a character, or swap two neighbours) that turn `from`
// into `to`.
std::size_t EditDistance(std::string_view from, std::string_view to);

// The candidate nearest to `word` when it is close enough to be a slip of the keyboard: at
// most three edits and fewer than half its length; the first of equally near ones.
std::optional<std::string_view> NearestWord(std::string_view word,
                                            std::span<const std::string_view> candidates);

} // namespace korlan::cli
