#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korlan {

// How much of a text the user gave a message quotes.
inline constexpr std::size_t QuotedChars = 80;
// A file path is shown whole up to the longest path the system opens; only a longer one is cut.
inline constexpr std::size_t PathChars = 4096;

// At most `maxChars` characters of `text`: a longer text keeps its start and its end around an
// ellipsis ("…"), so that a message stays short and a file name stays recognisable. A character
// is a UTF-8 sequence, or a byte outside one; none is split.
std::string ShortenedText(std::string_view text, std::size_t maxChars = QuotedChars);

// 'text', shortened: how a message quotes what the user typed or fed in.
std::string QuotedText(std::string_view text);

// `message` as one line of valid UTF-8 text for a terminal: a line end or another control
// character (tabs aside), and a byte outside any UTF-8 sequence, are written as escapes
// (\n, \r, \xNN), which still name the very bytes.
std::string OneLine(std::string_view message);

} // namespace korlan
