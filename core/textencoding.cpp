#include "textencoding.h"

#include <algorithm>
#include <array>

namespace korlan {

namespace {

struct WideForm {
    const char* name;
    std::size_t unit; // bytes per ASCII character
    std::size_t low;  // where the character's byte lies in its unit
    std::string_view byteOrderMark;
};

// UTF-32 first: its little-endian mark begins with the UTF-16 one.
constexpr std::array<WideForm, 4> WideForms{{
    {"UTF-32 (little-endian)", 4, 0, std::string_view("\xff\xfe\0\0", 4)},
    {"UTF-32 (big-endian)", 4, 3, std::string_view("\0\0\xfe\xff", 4)},
    {"UTF-16 (little-endian)", 2, 0, "\xff\xfe"},
    {"UTF-16 (big-endian)", 2, 1, "\xfe\xff"},
}};

// Every unit of the probe holds one non-NUL byte in its place and NULs around it, as ASCII
// text in that form does.
bool LooksWide(std::string_view start, const WideForm& form) {
    const std::size_t probe = std::min(start.size(), EncodingProbeBytes) / form.unit * form.unit;
    if (probe < 2 * form.unit) {
        return false;
    }
    for (std::size_t at = 0; at < probe; ++at) {
        const bool isCharacter = at % form.unit == form.low;
        if ((start[at] != '\0') != isCharacter) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t Utf8ByteOrderMarkLength(std::string_view start) {
    constexpr std::string_view Mark = "\xef\xbb\xbf";
    return start.starts_with(Mark) ? Mark.size() : 0;
}

std::optional<std::string> WideTextEncoding(std::string_view start) {
    for (const WideForm& form : WideForms) {
        if (start.starts_with(form.byteOrderMark) || LooksWide(start, form)) {
            return form.name;
        }
    }
    return std::nullopt;
}

} // namespace korlan
