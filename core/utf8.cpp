/*
 * Checks UTF-8 one sequence at a time. Utf8SequenceLength tests the lead byte, then the narrowed
 * range of the second byte, then the continuation bytes. Utf8CharCount steps through the text with
 * it and takes any rejected byte as a one-byte character.
 */
#include "utf8.h"

#include <algorithm>

namespace korlan {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80U) {
        return 1;
    }
    // The allowed range of the second byte and the length, by lead byte (well-formed UTF-8).
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    std::size_t length = 0;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        // E0 80 80 would be a three-byte spelling of U+0000; requiring a second byte of at least
        // A0 rejects it.
        low = lead == 0xE0U ? 0xA0U : low;   // no overlong form
        high = lead == 0xEDU ? 0x9FU : high; // no surrogate
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        low = lead == 0xF0U ? 0x90U : low;   // no overlong form
        high = lead == 0xF4U ? 0x8FU : high; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is refused before any byte past the end is read.
    if (text.size() < length) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) {
        return 0;
    }
    // Only bytes from the third on are tested here, because the second was already checked against
    // its narrowed range. For a two-byte sequence the range is empty.
    const bool restContinues = std::all_of(text.begin() + 2, text.begin() + length, [](char c) {
        return IsContinuation(static_cast<unsigned char>(c));
    });
    return restContinues ? length : 0;
}

std::size_t Utf8CharCount(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        // The step of at least 1 makes sure every loop makes progress, even on bytes that start no
        // sequence.
        text.remove_prefix(std::max<std::size_t>(Utf8SequenceLength(text), 1));
        ++count;
    }
    return count;
}

} // namespace korlan
