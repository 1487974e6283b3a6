/*
 * Shortens and escapes text for messages without ever splitting a UTF-8 sequence. ShortenedText
 * counts characters with Utf8CharCount, then calls CharOffset twice to turn the head and tail
 * character counts into byte offsets around a one-character ellipsis. QuotedText puts single
 * quotes around that result. OneLine walks the message one sequence at a time: it copies
 * well-formed sequences and replaces line ends, other control bytes and stray bytes with escapes.
 */
#include "usertext.h"

#include "utf8.h"

#include <algorithm>

namespace korlan {

namespace {

constexpr std::string_view Ellipsis = "\u2026";

// The byte offset of character `index` of `text`.
std::size_t CharOffset(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    // A byte that starts no sequence counts as one character, as in Utf8CharCount. An index past
    // the end stops at text.size().
    for (; index > 0 && offset < text.size(); --index) {
        offset += std::max<std::size_t>(Utf8SequenceLength(text.substr(offset)), 1);
    }
    return offset;
}

} // namespace

std::string ShortenedText(std::string_view text, std::size_t maxChars) {
    const std::size_t count = Utf8CharCount(text);
    if (count <= maxChars) {
        return std::string(text);
    }
    // A maxChars of 0 is treated as 1, so the result is the ellipsis alone. With "abcdefgh" and
    // maxChars 5: kept 4, head 2, tail 2, giving "ab…gh".
    const std::size_t kept = std::max<std::size_t>(maxChars, 1) - 1; // the ellipsis is one
    // An odd kept count gives the extra character to the head: kept 3 gives head 2 and tail 1.
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept - head;
    std::string shortened(text.substr(0, CharOffset(text, head)));
    shortened += Ellipsis;
    shortened += text.substr(CharOffset(text, count - tail));
    return shortened;
}

std::string QuotedText(std::string_view text) {
    return "'" + ShortenedText(text) + "'";
}

std::string OneLine(std::string_view message) {
    constexpr std::string_view Hex = "0123456789abcdef";
    const auto escaped = [&](char c) {
        const auto code = static_cast<unsigned char>(c);
        return std::string("\\x") + Hex[code >> 4U] + Hex[code & 0xfU];
    };
    std::string line;
    while (!message.empty()) {
        const char c = message.front();
        const auto code = static_cast<unsigned char>(c);
        const std::size_t length = Utf8SequenceLength(message);
        // A stray byte is escaped and skipped on its own, so decoding picks up again at the next
        // byte.
        if (length == 0) {
            line += escaped(c);
            message.remove_prefix(1);
            continue;
        }
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if ((code < 0x20 && c != '\t') || code == 0x7f) {
            line += escaped(c);
        } else {
            line += message.substr(0, length);
        }
        message.remove_prefix(length);
    }
    return line;
}

} // namespace korlan
