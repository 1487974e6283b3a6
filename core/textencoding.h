#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// The bytes at the start of a text file that tell how it is written.
inline constexpr std::size_t EncodingProbeBytes = 64;

// The length of the UTF-8 byte-order mark that `start` begins with: 3, or 0 when there is none.
std::size_t Utf8ByteOrderMarkLength(std::string_view start);

// The wide encoding `start` is written in, as "UTF-16 (little-endian)" and the like, told by
// its byte-order mark or by the NUL bytes that such text holds around each ASCII character;
// nothing for ASCII, UTF-8 or any other bytes.
std::optional<std::string> WideTextEncoding(std::string_view start);

} // namespace korlan
