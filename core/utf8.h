#pragma once

#include <cstddef>
#include <string_view>

namespace korlan {

// The length (1 to 4) of the well-formed UTF-8 sequence that starts `text`, or 0 when its first
// byte starts none: a stray continuation byte, an overlong form, a surrogate, a code point
// above U+10FFFF or a sequence cut short. Empty text gives 0.
std::size_t Utf8SequenceLength(std::string_view text);

// The characters of `text`, each a well-formed UTF-8 sequence or a single byte outside one.
std::size_t Utf8CharCount(std::string_view text);

} // namespace korlan
